#include "ui/core/Component.h"

#include "ui/core/Exception.h"

namespace ui {

TComponent::~TComponent()
{
    DestroyComponents();
}

TComponent& TComponent::InsertComponent(std::unique_ptr<TComponent> component)
{
    if (!component || component->owner_ != this)
        throw Exception("a component can only be inserted into the owner it was made for");
    components_.push_back(std::move(component));
    return *components_.back();
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    for (const auto& component : components_) {
        if (component->name_ == name)
            return component.get();
    }
    return nullptr;
}

void TComponent::DestroyComponents() noexcept
{
    // Pop before freeing, so that a component being freed is no longer
    // found through its owner.
    while (!components_.empty()) {
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        last.reset();
    }
}

} // namespace ui
