#pragma once

#include "ui/seam/Geometry.h"
#include "ui/seam/Graphics.h"

#include <string>

namespace ui::web {

// How a window's lengths map to CSS pixels: the form's resolution, which its
// units and font heights were designed at, and the page's, the number of
// CSS pixels it lays out to the inch: 96, as a desktop at its usual
// setting, or 144 on a touch screen, as a desktop set to that resolution,
// so that text and buttons are half as large again for reading and for a
// finger (web_page.js: pixelsPerInch).
struct PageScale {
    int form = 96;
    int page = 96;
};

// A length in the form's units as CSS pixels, and back: scaled as Windows'
// MulDiv scales, rounded to the nearest, halves away from zero. A rectangle
// is scaled by its edges.
int ToPagePixels(int value, PageScale scale);
int FromPagePixels(int pixels, PageScale scale);
TRect ToPageRect(const TRect& bounds, PageScale scale);

// A colour as CSS text: system colours by the CSS system colour of the same
// role, which the browser fills in, and a system colour of no known index
// black, as Windows' GetSysColor answers for one; others as #rrggbb.
std::string ToCssColor(TColor color);

// A font as the page sets it. Its size is in CSS pixels, which the browser
// scales with the screen; the description's heights are in pixels at the
// form's resolution, scaled as lengths are. A
// negative height is the character height, the CSS font size itself; a
// positive one is the cell height, internal leading included, which the
// page turns into the font size by the metrics of the face it shows
// (web_page.js: emPixels); 0 is the browser's default size. Its colour is
// ToCssColor's.
struct CssFont {
    std::string family;
    int pixels = 0;          // 0: the browser's default size
    bool cellHeight = false; // `pixels` is the cell height, not the font size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};
CssFont ToCssFont(const TFont& font, PageScale scale);

} // namespace ui::web
