/*
 * Applies a parsed description to the root form. Read checks the class, names the root and sets
 * its properties, then makes each child through the class registry, hands it to the root and sets
 * its properties in turn. The components interpret their own properties and get this reader passed
 * along, through which ReadMethod binds event handlers by name.
 */
#include "FormReader.h"

#include "ClassRegistry.h"
#include "Control.h"
#include "Form.h"
#include "FormDescription.h"
#include "MethodTable.h"
#include "PropertyValues.h"

namespace ui {

void TFormReader::Read(const FormObject& description) const
{
    if (description.className != root_.ClassName())
        ThrowFormError(description.line, "describes a \"" + description.className + "\", expected a \"" +
                                             root_.ClassName() + "\"");
    // Named before the children are made, because ReadChild compares their names with it.
    root_.SetName(description.name);
    ReadProperties(root_, description);
    for (const FormObject& child : description.children)
        ReadChild(child);
}

TNotifyEvent TFormReader::ReadMethod(const FormProperty& property) const
{
    const std::string name = ReadIdentifier(property);
    TNotifyEvent handler = methods_.Bind(root_, name);
    if (!handler)
        ThrowFormError(property.value.line, "\"" + root_.ClassName() + "\" has no handler \"" + name + "\"");
    return handler;
}

void TFormReader::ReadProperties(TComponent& component, const FormObject& object) const
{
    for (const FormProperty& property : object.properties) {
        if (!component.ReadProperty(property, *this))
            ThrowFormError(property.line, "\"" + object.className + "\" has no property \"" + property.name + "\"");
    }
}

void TFormReader::ReadChild(const FormObject& object) const
{
    const TClassRegistry::Factory* factory = classes_.FindClass(object.className);
    if (!factory)
        ThrowFormError(object.line, "unknown class \"" + object.className + "\"");
    if (object.name == root_.Name() || root_.FindComponent(object.name))
        ThrowFormError(object.line, "a component named \"" + object.name + "\" already exists");
    if (!object.children.empty())
        ThrowFormError(object.children.front().line, "\"" + object.className + "\" cannot hold other components");

    std::unique_ptr<TControl> made = (*factory)(&root_);
    if (!made)
        ThrowFormError(object.line, "class \"" + object.className + "\" made no control");
    // The root owns the control from here on. The cast relies on InsertComponent returning the
    // component it was given.
    auto& control = static_cast<TControl&>(root_.InsertComponent(std::move(made)));
    control.SetName(object.name);
    // Parented before its properties are read, so that bounds and anchors take their base from the
    // root's client size, already set by the root's own properties.
    control.SetParent(&root_);
    ReadProperties(control, object);
}

} // namespace ui
