#include "WebStyle.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

// A resolution of 0 or below (none given) is the usual 96 to the inch.
int Resolution(int pixelsPerInch)
{
    return pixelsPerInch > 0 ? pixelsPerInch : 96;
}

// value * numerator / denominator, rounded as MulDiv rounds.
int MulDiv(int value, int numerator, int denominator)
{
    const std::int64_t twice = 2 * static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = twice >= 0 ? denominator : -denominator;
    return static_cast<int>((twice + half) / (2 * static_cast<std::int64_t>(denominator)));
}

} // namespace

int ToPagePixels(int value, PageScale scale)
{
    return MulDiv(value, Resolution(scale.page), Resolution(scale.form));
}

int FromPagePixels(int pixels, PageScale scale)
{
    return MulDiv(pixels, Resolution(scale.form), Resolution(scale.page));
}

TRect ToPageRect(const TRect& bounds, PageScale scale)
{
    const int left = ToPagePixels(bounds.Left, scale);
    const int top = ToPagePixels(bounds.Top, scale);
    return {left, top, ToPagePixels(bounds.Left + bounds.Width, scale) - left,
            ToPagePixels(bounds.Top + bounds.Height, scale) - top};
}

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

CssFont ToCssFont(const TFont& font, PageScale scale)
{
    const int designPixels = std::abs(font.Height);
    return {font.Name,
            designPixels == 0 ? 0 : std::max(1, ToPagePixels(designPixels, scale)),
            font.Height > 0,
            font.Style.Contains(fsBold),
            font.Style.Contains(fsItalic),
            font.Style.Contains(fsUnderline),
            font.Style.Contains(fsStrikeOut)};
}

} // namespace ui::web
