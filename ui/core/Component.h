#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// An event handler: a method taking the sender, returning nothing.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// A named object that owns the components created for it and frees them,
// last created first, when it is freed itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner) : owner_(owner) {}
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    // Creates a component owned by `owner`; the owner frees it.
    template <class T, class... Args> static T* Create(TComponent& owner, Args&&... args)
    {
        auto component = std::make_unique<T>(&owner, std::forward<Args>(args)...);
        T* result = component.get();
        owner.InsertComponent(std::move(component));
        return result;
    }

    // Takes ownership of a component made with this as its owner.
    TComponent& InsertComponent(std::unique_ptr<TComponent> component);

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* FindComponent(std::string_view name) const;

protected:
    // Frees the owned components now, while the owner is still whole.
    void DestroyComponents() noexcept;

private:
    TComponent* owner_;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

} // namespace ui
