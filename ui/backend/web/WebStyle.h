#pragma once

#include "ui/seam/Graphics.h"

#include <string>

namespace ui::web {

// A colour as CSS text: system colours by the CSS system colour of the same
// role, which the browser fills in; others as #rrggbb.
std::string ToCssColor(TColor color);

// A font height of the form description, in pixels at `pixelsPerInch`, as
// CSS pixels, which are at 96 per inch and which the browser scales with
// the screen.
int ToCssPixels(int fontHeight, int pixelsPerInch);

} // namespace ui::web
