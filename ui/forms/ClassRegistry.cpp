/*
 * Keeps the classes in a list searched from the front by exact, case-sensitive name. Registering a
 * known name overwrites its entry in place, so a name occurs at most once.
 */
#include "ui/forms/ClassRegistry.h"

#include "ui/core/Button.h"
#include "ui/forms/ComponentProperties.h"

namespace ui {

TClassRegistry TClassRegistry::Standard()
{
    TClassRegistry registry;
    registry.RegisterClass(
        "TButton", [](TComponent* owner) { return std::make_unique<TButton>(owner); }, SetButtonProperty);
    return registry;
}

void TClassRegistry::RegisterClass(std::string className, Factory factory, PropertySetter setProperty)
{
    for (Class& entry : classes_) {
        if (entry.name == className) {
            entry.factory = std::move(factory);
            entry.setProperty = std::move(setProperty);
            return;
        }
    }
    classes_.push_back({std::move(className), std::move(factory), std::move(setProperty)});
}

// The result points into the vector, so a later RegisterClass that adds a class can leave it
// dangling.
const TClassRegistry::Class* TClassRegistry::FindClass(std::string_view className) const
{
    for (const Class& entry : classes_) {
        if (entry.name == className)
            return &entry;
    }
    return nullptr;
}

} // namespace ui
