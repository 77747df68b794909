/*
 * Applies one described property per call by matching its name, case-sensitively, against a chain
 * of known ones. The value is read before the setter runs, so a value that throws leaves the
 * target as it was. An unknown name gives false, which the form reader turns into an error. Button
 * properties fall through to those of a plain control.
 */
#include "ui/forms/ComponentProperties.h"

#include "ui/core/Button.h"
#include "ui/core/Form.h"
#include "ui/forms/FormReader.h"
#include "ui/forms/FormTree.h"
#include "ui/forms/PropertyValues.h"

namespace ui {

bool SetFormProperty(TForm& form, const FormProperty& property)
{
    const std::string& name = property.name;
    // A copy, because SetFont replaces the whole font while a property gives one field. After
    // Font.Name, a Font.Height of -11 changes the height and keeps the name.
    TFont font = form.Font();
    // ClientWidth and ClientHeight arrive separately, so each passes on the current value of the
    // other: a width of 300 followed by a height of 200 ends as 300 by 200.
    if (name == "Left")
        form.SetLeft(ReadCoordinate(property));
    else if (name == "Top")
        form.SetTop(ReadCoordinate(property));
    else if (name == "Caption")
        form.SetCaption(ReadString(property));
    else if (name == "ClientWidth")
        form.SetClientSize({ReadExtent(property), form.ClientHeight()});
    else if (name == "ClientHeight")
        form.SetClientSize({form.ClientWidth(), ReadExtent(property)});
    else if (name == "Color")
        form.SetColor(ReadColor(property));
    else if (name == "PixelsPerInch")
        form.SetPixelsPerInch(ReadInteger(property, 24, 960));
    else if (name == "TextHeight")
        form.SetTextHeight(ReadInteger(property, 1, 1000));
    else if (name.starts_with("Font.")) {
        // An unknown font field returns before SetFont, so the form keeps its font.
        if (name == "Font.Name")
            font.Name = ReadString(property);
        else if (name == "Font.Height")
            font.Height = ReadInteger(property, -1000, 1000);
        else if (name == "Font.Charset")
            font.Charset = ReadCharset(property);
        else if (name == "Font.Color")
            font.Color = ReadColor(property);
        else if (name == "Font.Style")
            font.Style = ReadFontStyles(property);
        else
            return false;
        form.SetFont(std::move(font));
    } else
        return false;
    return true;
}

bool SetControlProperty(TControl& control, const FormProperty& property)
{
    const std::string& name = property.name;
    // Each of the four bounds properties changes one number and repeats the other three: Left = 10
    // turns (l, t, w, h) into (10, t, w, h). Their order in the description therefore does not
    // matter.
    if (name == "Left")
        control.SetBounds(ReadCoordinate(property), control.Top(), control.Width(), control.Height());
    else if (name == "Top")
        control.SetBounds(control.Left(), ReadCoordinate(property), control.Width(), control.Height());
    else if (name == "Width")
        control.SetBounds(control.Left(), control.Top(), ReadExtent(property), control.Height());
    else if (name == "Height")
        control.SetBounds(control.Left(), control.Top(), control.Width(), ReadExtent(property));
    else if (name == "Anchors")
        control.SetAnchors(ReadAnchors(property));
    else if (name == "Caption")
        control.SetCaption(ReadString(property));
    else if (name == "TabOrder")
        control.SetTabOrder(ReadTabOrder(property));
    else
        return false;
    return true;
}

bool SetButtonProperty(TControl& control, const FormProperty& property, const TFormReader& reader)
{
    if (property.name == "OnClick") {
        // This setter can be registered for a class that is not a TButton; OnClick then counts as
        // an unknown property.
        auto* button = dynamic_cast<TButton*>(&control);
        if (!button)
            return false;
        button->OnClick = reader.ReadMethod(property);
        return true;
    }
    return SetControlProperty(control, property);
}

} // namespace ui
