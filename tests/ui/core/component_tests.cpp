/*
 * Checks the ownership rules of TComponent: who frees a component and in what order, which
 * components a name lookup reaches, and what happens to one that is refused. Probe components
 * write their label to a log as they die, so the tests read lifetimes from the log.
 */
#include "ui/core/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::TComponent;

// Records its own destruction in a shared log.
class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::string label, std::vector<std::string>& log)
        : TComponent(owner), label_(std::move(label)), log_(log)
    {
        // Uses the member, because the parameter has already been moved from.
        SetName(label_);
    }
    ~Probe() override { log_.push_back(label_); }

private:
    std::string label_;
    // Held by reference, so the log must outlive the probes; the tests declare it before the owner
    // for that reason.
    std::vector<std::string>& log_;
};

TEST(Ownership, AnOwnerFreesWhatItOwnsOnceLastCreatedFirst)
{
    std::vector<std::string> log;
    {
        // The inner scope destroys the owner while the log can still be read.
        TComponent owner(nullptr);
        Probe* a = TComponent::Create<Probe>(owner, "a", log);
        Probe* b = TComponent::Create<Probe>(owner, "b", log);
        TComponent::Create<Probe>(*b, "b.child", log);
        EXPECT_EQ(a->Owner(), &owner);
        EXPECT_EQ(owner.ComponentCount(), 2);
        EXPECT_TRUE(log.empty());
    }
    // Each owner's own destructor runs before it frees what it owns.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b.child", "a"}));
}

TEST(Ownership, FindComponentFindsOwnedComponentsByName)
{
    std::vector<std::string> log;
    TComponent owner(nullptr);
    Probe* ok = TComponent::Create<Probe>(owner, "btnOk", log);
    // Owned by btnOk and not by owner, so a search that went down the tree would wrongly find it.
    TComponent::Create<Probe>(*ok, "nested", log);
    EXPECT_EQ(owner.FindComponent("btnOk"), ok);
    EXPECT_EQ(owner.FindComponent("nested"), nullptr) << "only directly owned components are found";
    EXPECT_EQ(owner.FindComponent("missing"), nullptr);
}

TEST(Ownership, RefusesAComponentMadeForAnotherOwner)
{
    std::vector<std::string> log;
    TComponent owner(nullptr);
    TComponent other(nullptr);
    // The probe names other as its owner but is held by the unique_ptr passed in. The refusal must
    // destroy it, which the log shows, and must not add it to owner.
    EXPECT_THROW(owner.InsertComponent(std::make_unique<Probe>(&other, "stray", log)), std::exception);
    EXPECT_THROW(owner.InsertComponent(nullptr), std::exception);
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(log, std::vector<std::string>{"stray"}) << "the refused component is freed, not leaked";
}

} // namespace
