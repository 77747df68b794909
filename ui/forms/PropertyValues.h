#pragma once

// Reading typed values out of form-description properties. Each throws an
// Exception naming the line and the property when the value does not fit.

#include "ui/core/Anchors.h"
#include "ui/seam/Graphics.h"

#include <string>

namespace ui {

struct FormProperty;

int ReadInteger(const FormProperty& property, int minimum, int maximum);
int ReadCoordinate(const FormProperty& property); // -32768 to 32767
int ReadExtent(const FormProperty& property);     // 0 to 32767
std::string ReadString(const FormProperty& property);
std::string ReadIdentifier(const FormProperty& property);
TAnchors ReadAnchors(const FormProperty& property);
TColor ReadColor(const FormProperty& property);
int ReadCharset(const FormProperty& property);
TFontStyles ReadFontStyles(const FormProperty& property);

[[noreturn]] void ThrowBadValue(const FormProperty& property, const std::string& expected);

} // namespace ui
