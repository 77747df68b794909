#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TComponent;
class TControl;
class TFormReader;
struct FormProperty;

// The control classes that a form description may name, by class name:
// how to make one, and how to set its properties from the description.
class TClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<TControl>(TComponent* owner)>;
    // Applies one property to a control the factory made; false when the
    // class has no property of that name.
    using PropertySetter =
        std::function<bool(TControl& control, const FormProperty& property, const TFormReader& reader)>;

    struct Class {
        std::string name;
        Factory factory;
        PropertySetter setProperty;
    };

    // The layer's own controls: TButton.
    static TClassRegistry Standard();

    // Adds a class, or replaces the one registered under that name.
    void RegisterClass(std::string className, Factory factory, PropertySetter setProperty);

    // Null when no class of that name is registered.
    const Class* FindClass(std::string_view className) const;

private:
    std::vector<Class> classes_;
};

} // namespace ui
