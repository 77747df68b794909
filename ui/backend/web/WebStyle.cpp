#include "WebStyle.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace ui::web {
namespace {

// By system colour index, 0 to 24. CSS took its system colours from the same
// list, so each index has a keyword of the same role.
constexpr std::array<const char*, 25> kSystemColors = {
    "Scrollbar",       "Background",       "ActiveCaption",     "InactiveCaption", "Menu",
    "Window",          "WindowFrame",      "MenuText",          "WindowText",      "CaptionText",
    "ActiveBorder",    "InactiveBorder",   "AppWorkspace",      "Highlight",       "HighlightText",
    "ButtonFace",      "ButtonShadow",     "GrayText",          "ButtonText",      "InactiveCaptionText",
    "ButtonHighlight", "ThreeDDarkShadow", "ThreeDLightShadow", "InfoText",        "InfoBackground",
};

} // namespace

std::string ToCssColor(TColor color)
{
    if (IsSystemColor(color)) {
        const auto index = static_cast<std::size_t>(SystemColorIndex(color));
        return index < kSystemColors.size() ? kSystemColors[index] : "#000000";
    }
    // By hand: snprintf would bring printf's formatting into the page's code.
    constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned channel = (static_cast<unsigned>(color) >> shift) & 0xFF;
        text += kDigits[channel >> 4];
        text += kDigits[channel & 0xF];
    }
    return text;
}

CssFont ToCssFont(const TFont& font, int pixelsPerInch)
{
    const int designPixels = std::abs(font.Height);
    const int perInch = pixelsPerInch > 0 ? pixelsPerInch : 96;
    return {font.Name,
            std::max(1, (designPixels * 96 + perInch / 2) / perInch),
            font.Height > 0,
            font.Style.Contains(fsBold),
            font.Style.Contains(fsItalic),
            font.Style.Contains(fsUnderline),
            font.Style.Contains(fsStrikeOut)};
}

} // namespace ui::web
