#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TComponent;
class TControl;

// Control classes that a form description may name, by class name.
class TClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<TControl>(TComponent* owner)>;

    // The layer's own controls: TButton.
    static TClassRegistry Standard();

    // Adds a class, or replaces the one registered under that name.
    void RegisterClass(std::string className, Factory factory);

    template <class T>
    void RegisterClass(std::string className)
    {
        RegisterClass(std::move(className), [](TComponent* owner) { return std::make_unique<T>(owner); });
    }

    // Null when no class of that name is registered.
    const Factory* FindClass(std::string_view className) const;

private:
    struct Entry {
        std::string name;
        Factory factory;
    };
    std::vector<Entry> entries_;
};

} // namespace ui
