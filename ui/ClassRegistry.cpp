/*
 * Keeps control factories in a vector under their class names and scans it in order; registering
 * an existing name replaces its factory in place, so no name occurs twice.
 */
#include "ClassRegistry.h"

#include "Button.h"

namespace ui {

TClassRegistry TClassRegistry::Standard()
{
    TClassRegistry registry;
    registry.RegisterClass<TButton>("TButton");
    return registry;
}

void TClassRegistry::RegisterClass(std::string className, Factory factory)
{
    for (Entry& entry : entries_) {
        if (entry.name == className) {
            entry.factory = std::move(factory);
            return;
        }
    }
    entries_.push_back({std::move(className), std::move(factory)});
}

// The result points into entries_, so it must not be kept across a later registration.
const TClassRegistry::Factory* TClassRegistry::FindClass(std::string_view className) const
{
    for (const Entry& entry : entries_) {
        if (entry.name == className)
            return &entry.factory;
    }
    return nullptr;
}

} // namespace ui
