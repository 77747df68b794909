/*
 * Keeps control classes in a vector searched by exact name, each entry pairing a pointer to the
 * class's table with its factory.
 */
#include "ui/forms/ClassRegistry.h"

#include "ui/core/Button.h"
#include "ui/core/Published.h"

namespace ui {

TClassRegistry TClassRegistry::Standard()
{
    TClassRegistry registry;
    registry.RegisterClass(TButton::Published(), [](TComponent* owner) { return std::make_unique<TButton>(owner); });
    return registry;
}

void TClassRegistry::RegisterClass(const TPublishedClass& published, Factory factory)
{
    for (Class& entry : classes_) {
        if (entry.published->name == published.name) {
            entry = {&published, std::move(factory)};
            return;
        }
    }
    // Only the table's address is kept, so the table must outlive the registry; growing the vector
    // invalidates pointers that FindClass returned.
    classes_.push_back({&published, std::move(factory)});
}

const TClassRegistry::Class* TClassRegistry::FindClass(std::string_view className) const
{
    for (const Class& entry : classes_) {
        if (entry.published->name == className)
            return &entry;
    }
    return nullptr;
}

} // namespace ui
