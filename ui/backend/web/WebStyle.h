#pragma once

#include "ui/seam/Geometry.h"
#include "ui/seam/Graphics.h"

#include <string>

namespace ui::web {

// A length in the form's units, pixels at `pixelsPerInch`, as CSS pixels,
// which are at 96 per inch, and back: scaled as Windows' MulDiv scales,
// rounded to the nearest, halves away from zero. A rectangle is scaled by
// its edges.
int ToPagePixels(int value, int pixelsPerInch);
int FromPagePixels(int pixels, int pixelsPerInch);
TRect ToPageRect(const TRect& bounds, int pixelsPerInch);

// A colour as CSS text: system colours by the CSS system colour of the same
// role, which the browser fills in, and a system colour of no known index
// black, as Windows' GetSysColor answers for one; others as #rrggbb.
std::string ToCssColor(TColor color);

// A font as the page sets it. Its size is in CSS pixels, which are at 96
// per inch and which the browser scales with the screen; the description's
// heights are in pixels at `pixelsPerInch`, scaled as lengths are. A
// negative height is the character height, the CSS font size itself; a
// positive one is the cell height, internal leading included, which the
// page turns into the font size by the metrics of the face it shows
// (web_page.js: emPixels); 0 is the browser's default size. Its colour is
// ToCssColor's.
struct CssFont {
    std::string family;
    int pixels = 0; // 0: the browser's default size
    bool cellHeight = false; // `pixels` is the cell height, not the font size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};
CssFont ToCssFont(const TFont& font, int pixelsPerInch);

} // namespace ui::web
