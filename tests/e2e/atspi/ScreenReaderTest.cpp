// The program as a screen reader meets it: on the real AT-SPI bus of a
// private session, read and driven through libatspi, the library screen
// readers use. Names, roles, states, actions and the box's text; and while
// the box is open, the main window's buttons offer nothing and do nothing.

#include <gtest/gtest.h>

#include "AtspiContext.h"
#include "tests/support/AccessibilityBus.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MainForm.h"
#include "tests/support/Poll.h"
#include "tests/support/XSession.h"

#include <atspi/atspi.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e::atspi {
namespace {

using namespace std::chrono_literals;

constexpr auto kAppTimeout = 20s;
constexpr auto kUiTimeout = 5s;

// libatspi's objects, let go of when done.
struct Unref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
using Accessible = std::unique_ptr<AtspiAccessible, Unref>;

std::string Take(gchar* text)
{
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

std::string Name(AtspiAccessible* object)
{
    return Take(atspi_accessible_get_name(object, nullptr));
}

// Roles as libatspi's numbers: their names change between versions ("push
// button" became "button" in at-spi2-core 2.56).
AtspiRole Role(AtspiAccessible* object)
{
    return atspi_accessible_get_role(object, nullptr);
}

std::vector<Accessible> Children(AtspiAccessible* object)
{
    std::vector<Accessible> children;
    const gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr))
            children.emplace_back(child);
    }
    return children;
}

bool Has(AtspiAccessible* object, AtspiStateType state)
{
    std::unique_ptr<AtspiStateSet, Unref> states(atspi_accessible_get_state_set(object));
    return states && atspi_state_set_contains(states.get(), state);
}

std::vector<std::string> ActionNames(AtspiAccessible* object)
{
    std::vector<std::string> names;
    std::unique_ptr<AtspiAction, Unref> action(atspi_accessible_get_action_iface(object));
    if (!action)
        return names;
    const gint count = atspi_action_get_n_actions(action.get(), nullptr);
    for (gint i = 0; i < count; ++i)
        names.push_back(Take(atspi_action_get_action_name(action.get(), i, nullptr)));
    return names;
}

// Does the named action, as a screen reader's "activate" does; false when
// the object refuses it (no such action, or an error).
bool DoAction(AtspiAccessible* object, const std::string& name)
{
    std::unique_ptr<AtspiAction, Unref> action(atspi_accessible_get_action_iface(object));
    if (!action)
        return false;
    const gint count = atspi_action_get_n_actions(action.get(), nullptr);
    for (gint i = 0; i < count; ++i) {
        if (Take(atspi_action_get_action_name(action.get(), i, nullptr)) == name) {
            GError* error = nullptr;
            const gboolean done = atspi_action_do_action(action.get(), i, &error);
            if (error)
                g_error_free(error);
            return done;
        }
    }
    return false;
}

// The first descendant (depth first) with `role`, and `name` unless empty.
Accessible Find(AtspiAccessible* root, AtspiRole role, const std::string& name = {})
{
    for (Accessible& child : Children(root)) {
        if (Role(child.get()) == role && (name.empty() || Name(child.get()) == name))
            return std::move(child);
        if (Accessible found = Find(child.get(), role, name))
            return found;
    }
    return nullptr;
}

class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(context.session, nullptr);
        std::vector<std::string> environment = ChildEnvironment(context.session->DisplayName());
        for (const std::string& variable : context.bus->Variables()) {
            const std::string prefix = variable.substr(0, variable.find('=') + 1);
            std::erase_if(environment, [&prefix](const std::string& entry) { return entry.starts_with(prefix); });
            environment.push_back(variable);
        }
        app_.emplace(SpawnOptions{{context.sortdemo}, environment, {}, false, -1});
        application_ = WaitUntil([this] { return FindApplication(); }, kAppTimeout);
        ASSERT_TRUE(application_) << "no accessible application of sortdemo's process on the bus";
        // Read what is there now, not what libatspi kept from before.
        atspi_accessible_set_cache_mask(application_.get(), ATSPI_CACHE_NONE);
        frame_ = WaitUntil([this] { return Find(application_.get(), ATSPI_ROLE_FRAME); }, kUiTimeout);
        ASSERT_TRUE(frame_) << "the application has no frame";
    }

    void TearDown() override
    {
        frame_.reset();
        application_.reset();
        app_.reset();
    }

    Accessible FindApplication() const
    {
        Accessible desktop(atspi_get_desktop(0));
        for (Accessible& application : Children(desktop.get())) {
            atspi_accessible_clear_cache(application.get());
            if (atspi_accessible_get_process_id(application.get(), nullptr) == static_cast<guint>(app_->Pid()))
                return std::move(application);
        }
        return nullptr;
    }

    // The main form's control, found by the role its kind has and the
    // caption it is to have.
    Accessible Shown(const main_form::Control& control) const
    {
        return Find(frame_.get(), RoleNamed(control), std::string(control.caption));
    }

    // The role the picture gives the control's kind, by its enumerator's
    // nick in AT-SPI's registered enum type ("push-button" for
    // ATSPI_ROLE_PUSH_BUTTON): unlike atspi_role_get_name's text, which
    // at-spi2-core has reworded between releases, the nick stays.
    static AtspiRole RoleNamed(const main_form::Control& control)
    {
        auto* roles = static_cast<GEnumClass*>(g_type_class_ref(ATSPI_TYPE_ROLE));
        const GEnumValue* value = g_enum_get_value_by_nick(roles, std::string(control.kind.atspiRole).c_str());
        const int role = value ? value->value : -1;
        g_type_class_unref(roles);
        if (role < 0)
            throw std::logic_error("the kind " + std::string(control.kind.name) + " of " + std::string(control.name) +
                                   " has the role \"" + std::string(control.kind.atspiRole) +
                                   "\", which AtspiRole does not name");
        return static_cast<AtspiRole>(role);
    }
    // The main form's control `name`, as the description names it.
    Accessible ControlNamed(std::string_view name) const { return Shown(main_form::ControlNamed(name)); }

    Accessible WaitForBox() const
    {
        return WaitUntil(
            [this]() -> Accessible {
                for (Accessible& child : Children(application_.get())) {
                    const AtspiRole role = Role(child.get());
                    if (role == ATSPI_ROLE_ALERT || role == ATSPI_ROLE_DIALOG)
                        return std::move(child);
                }
                return nullptr;
            },
            kUiTimeout);
    }

    ::testing::AssertionResult ExitsWithZero()
    {
        const std::optional<int> status = app_->WaitForExit(10s);
        if (!status)
            return ::testing::AssertionFailure() << "sortdemo still runs";
        if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            return ::testing::AssertionFailure() << "sortdemo ended with " << DescribeWaitStatus(*status);
        return ::testing::AssertionSuccess();
    }

    std::optional<ChildProcess> app_;
    Accessible application_;
    Accessible frame_;
};

TEST_F(ScreenReaderTest, ReadsTheWindowAndItsButtons)
{
    EXPECT_EQ(Name(application_.get()), "SortDemo");
    EXPECT_EQ(Role(application_.get()), ATSPI_ROLE_APPLICATION);
    EXPECT_EQ(Name(frame_.get()), main_form::kForm.caption);
    // The frame is on the bus before the window is activated; on a busy
    // machine its state says so a moment later.
    EXPECT_TRUE(WaitUntil([this] { return Has(frame_.get(), ATSPI_STATE_ACTIVE); }, kUiTimeout));
    EXPECT_TRUE(Has(frame_.get(), ATSPI_STATE_ENABLED));

    for (const main_form::Control& expected : main_form::kControls) {
        const std::string caption(expected.caption);
        SCOPED_TRACE(caption);
        const Accessible button = Shown(expected);
        ASSERT_TRUE(button) << "no " << expected.kind.name << " named " << caption;
        EXPECT_TRUE(Has(button.get(), ATSPI_STATE_ENABLED));
        EXPECT_TRUE(Has(button.get(), ATSPI_STATE_SENSITIVE));
        EXPECT_EQ(Has(button.get(), ATSPI_STATE_FOCUSABLE), expected.kind.takesFocus);
        const std::vector<std::string> actions = ActionNames(button.get());
        EXPECT_NE(std::find(actions.begin(), actions.end(), expected.kind.atspiAction), actions.end())
            << ::testing::PrintToString(actions);
    }
    EXPECT_TRUE(WaitUntil([this] { return Has(ControlNamed("btnOk").get(), ATSPI_STATE_FOCUSED); }, kUiTimeout))
        << "OK has the focus at the start";

    ASSERT_TRUE(DoAction(ControlNamed("btnCancel").get(), "Press"));
    EXPECT_TRUE(ExitsWithZero());
}

TEST_F(ScreenReaderTest, TheBoxIsAModalAlertAndTheWindowTakesNoActionWhileItIsOpen)
{
    ASSERT_TRUE(DoAction(ControlNamed("btnSoftArray").get(), "Press"));
    const Accessible box = WaitForBox();
    ASSERT_TRUE(box) << "no alert or dialog appeared";
    EXPECT_TRUE(Has(box.get(), ATSPI_STATE_MODAL));
    EXPECT_EQ(Name(box.get()), "") << "the box has no title";
    EXPECT_TRUE(Find(box.get(), ATSPI_ROLE_LABEL, "Array is sorted.")) << "the box's text is not readable";
    EXPECT_EQ(Name(application_.get()), "SortDemo") << "the application's name changed with the box";

    // While the box is open the main window's buttons are not actionable,
    // and an action asked of one anyway reaches nothing.
    for (const main_form::Control& expected : main_form::kControls) {
        const std::string caption(expected.caption);
        SCOPED_TRACE(caption);
        const Accessible button = Shown(expected);
        ASSERT_TRUE(button);
        EXPECT_FALSE(Has(button.get(), ATSPI_STATE_ENABLED));
        EXPECT_FALSE(Has(button.get(), ATSPI_STATE_SENSITIVE));
        EXPECT_TRUE(ActionNames(button.get()).empty()) << ::testing::PrintToString(ActionNames(button.get()));
    }
    EXPECT_FALSE(DoAction(ControlNamed("btnCancel").get(), "Press"));
    {
        // Any action by its index, as a client that skips the names would.
        std::unique_ptr<AtspiAction, Unref> action(atspi_accessible_get_action_iface(ControlNamed("btnCancel").get()));
        GError* error = nullptr;
        if (action)
            atspi_action_do_action(action.get(), 0, &error);
        if (error)
            g_error_free(error);
    }
    EXPECT_FALSE(app_->WaitForExit(300ms)) << "a press on Cancel behind the box ended the program";
    EXPECT_TRUE(WaitForBox()) << "the box went away";

    const Accessible boxOk = Find(box.get(), ATSPI_ROLE_PUSH_BUTTON, "OK");
    ASSERT_TRUE(boxOk);
    ASSERT_TRUE(DoAction(boxOk.get(), "Press"));
    ASSERT_TRUE(WaitUntil([this] { return Has(ControlNamed("btnCancel").get(), ATSPI_STATE_ENABLED); }, kUiTimeout))
        << "the main window's buttons stayed disabled after the box";
    EXPECT_TRUE(Has(ControlNamed("btnOk").get(), ATSPI_STATE_SENSITIVE));

    ASSERT_TRUE(DoAction(ControlNamed("btnCancel").get(), "Press"));
    EXPECT_TRUE(ExitsWithZero());
}

} // namespace
} // namespace e2e::atspi
