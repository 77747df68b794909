#pragma once

// The properties that a form description may give each class of the
// component model, set through the classes' public setters. Each returns
// false when the class has no property of that name, and throws Exception
// naming the line when the value does not fit.

namespace ui {

class TControl;
class TForm;
class TFormReader;
struct FormProperty;

bool SetFormProperty(TForm& form, const FormProperty& property);
// Left, Top, Width, Height, Anchors, Caption, TabOrder.
bool SetControlProperty(TControl& control, const FormProperty& property);
// A control's properties, and OnClick when the control is a TButton.
bool SetButtonProperty(TControl& control, const FormProperty& property, const TFormReader& reader);

} // namespace ui
