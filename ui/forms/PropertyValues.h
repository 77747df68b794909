#pragma once

// Reading typed values out of form-description properties. Each throws an
// Exception naming the line and the property when the value does not fit.

#include "ui/core/Anchors.h"
#include "ui/core/Published.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct FormProperty;

// The description's value as the row's kind, for every kind but Method,
// which needs the form's handlers (TFormReader reads it).
TPropertyValue ReadValue(const FormProperty& property, const TPublishedProperty& row);

int ReadCoordinate(const FormProperty& property); // -32768 to 32767
int ReadExtent(const FormProperty& property);     // 0 to 32767
std::string ReadIdentifier(const FormProperty& property);
TAnchors ReadAnchors(const FormProperty& property);

// Every name that a value of that kind may be written as (a colour's, a set's
// elements); none for a number, a string or a handler, which the form names.
std::vector<std::string_view> ValueWords(TValueKind kind);

} // namespace ui
