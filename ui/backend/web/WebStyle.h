#pragma once

#include "ui/seam/Graphics.h"

#include <string>

namespace ui::web {

// A colour as CSS text: system colours by the CSS system colour of the same
// role, which the browser fills in, and a system colour of no known index
// black, as Windows' GetSysColor answers for one; others as #rrggbb.
std::string ToCssColor(TColor color);

// A font as the page sets it. Its size is in CSS pixels, which are at 96
// per inch and which the browser scales with the screen; the description's
// heights are in pixels at `pixelsPerInch`. A negative height is the
// character height, the CSS font size itself; a positive one is the cell
// height, internal leading included, which the page turns into the font
// size by the metrics of the face it shows (web_page.js: emPixels). Its
// colour is ToCssColor's.
struct CssFont {
    std::string family;
    int pixels = 0;
    bool cellHeight = false; // `pixels` is the cell height, not the font size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};
CssFont ToCssFont(const TFont& font, int pixelsPerInch);

} // namespace ui::web
