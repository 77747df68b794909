#pragma once

#include "ui/core/Graphics.h"

#include <string>

namespace ui::web {

// A colour as CSS text: system colours by the CSS system colour of the same
// role, which the browser fills in; others as #rrggbb.
std::string ToCssColor(TColor color);

} // namespace ui::web
