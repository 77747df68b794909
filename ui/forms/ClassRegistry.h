#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace ui {

class TComponent;
class TControl;
struct TPublishedClass;

// The control classes that a form description may name: each class's table
// of published properties, whose name is the class's, and how to make one.
class TClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<TControl>(TComponent* owner)>;

    struct Class {
        const TPublishedClass* published;
        Factory factory;
    };

    // The layer's own control classes.
    static TClassRegistry Standard();

    // Adds a class, or replaces the one registered under that name.
    void RegisterClass(const TPublishedClass& published, Factory factory);

    // Null when no class of that name is registered.
    const Class* FindClass(std::string_view className) const;

    // Every class registered, in the order of registration.
    std::span<const Class> Classes() const { return classes_; }

private:
    std::vector<Class> classes_;
};

} // namespace ui
