/*
 * Turns a parsed description into components on a form. The loader parses the whole text first, so
 * a syntax fault throws before the form is touched. Read then checks the class, applies the form's
 * own properties and makes the children in order. Each property goes through its class's table to
 * a typed value and on to a setter.
 */
#include "ui/forms/FormReader.h"

#include "ui/core/Control.h"
#include "ui/core/MethodTable.h"
#include "ui/forms/FormTree.h"
#include "ui/forms/Parser.h"
#include "ui/forms/PropertyValues.h"

namespace ui {

namespace {

[[noreturn]] void ThrowNoProperty(const FormObject& object, const FormProperty& property)
{
    ThrowFormError(property.line, "\"" + object.className + "\" has no property \"" + property.name + "\"");
}

} // namespace

void TFormReader::SetProperties(TComponent& object, const TPublishedClass& published,
                                const FormObject& description) const
{
    for (const FormProperty& property : description.properties) {
        const TPublishedProperty* row = published.Find(property.name);
        if (!row)
            ThrowNoProperty(description, property);
        row->set(object, ReadValue(property, *row));
    }
}

TPropertyValue TFormReader::ReadValue(const FormProperty& property, const TPublishedProperty& row) const
{
    if (row.kind == TValueKind::Method)
        return ReadMethod(property);
    // The qualifier is needed: the plain name would find this member, not the function in
    // PropertyValues.
    return ui::ReadValue(property, row);
}

void TFormReader::Read(const FormObject& description) const
{
    if (description.className != root_.ClassName())
        ThrowFormError(description.line,
                       "describes a \"" + description.className + "\", expected a \"" + root_.ClassName() + "\"");
    // Named before the children are read, since ReadChild compares each child's name with the
    // form's.
    root_.SetName(description.name);
    SetProperties(root_, TForm::Published(), description);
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

void TFormReader::ReadChild(const FormObject& object) const
{
    const TClassRegistry::Class* registered = classes_.FindClass(object.className);
    if (!registered)
        ThrowFormError(object.line, "unknown class \"" + object.className + "\"");
    if (object.name == root_.Name() || root_.FindComponent(object.name))
        ThrowFormError(object.line, "a component named \"" + object.name + "\" already exists");
    // Only the form may hold children, though the parser accepts deeper nesting.
    if (!object.children.empty())
        ThrowFormError(object.children.front().line, "\"" + object.className + "\" cannot hold other components");

    std::unique_ptr<TControl> made = registered->factory(&root_);
    if (!made)
        ThrowFormError(object.line, "class \"" + object.className + "\" made no control");
    // The move gives up ownership, so from here the control is reached through the returned
    // reference.
    auto& control = static_cast<TControl&>(root_.InsertComponent(std::move(made)));
    control.SetName(object.name);
    control.SetParent(&root_);
    // Setters run last, on a control that already has its owner, name and parent.
    SetProperties(control, *registered->published, object);
}

TFormLoader DescriptionLoader(TClassRegistry classes)
{
    // The closure owns the registry, because the reader keeps only a reference to it.
    return [classes = std::move(classes)](TForm& form, const TMethodTable& methods, std::string_view description) {
        TFormReader(form, classes, methods).Read(ParseFormDescription(description));
    };
}

} // namespace ui
