#include "WebColors.h"

#include <array>
#include <cstdio>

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
        return index < kSystemColors.size() ? kSystemColors[index] : "Window";
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

} // namespace ui::web
