#include "QtColors.h"

#include <optional>

namespace ui::qt {
namespace {

// The palette's role for a Windows system colour index, where Qt has one.
std::optional<QColor> PaletteColor(int index, const QPalette& palette)
{
    const auto active = [&palette](QPalette::ColorRole role) { return palette.color(QPalette::Active, role); };
    switch (index) {
    case 4:  // COLOR_MENU
    case 30: // COLOR_MENUBAR
        return active(QPalette::Window);
    case 5: // COLOR_WINDOW
        return active(QPalette::Base);
    case 6:  // COLOR_WINDOWFRAME
    case 21: // COLOR_3DDKSHADOW
        return active(QPalette::Shadow);
    case 7: // COLOR_MENUTEXT
    case 8: // COLOR_WINDOWTEXT
        return active(QPalette::WindowText);
    case 13: // COLOR_HIGHLIGHT
    case 29: // COLOR_MENUHILIGHT
        return active(QPalette::Highlight);
    case 14: // COLOR_HIGHLIGHTTEXT
        return active(QPalette::HighlightedText);
    case 15: // COLOR_BTNFACE
        return active(QPalette::Button);
    case 16: // COLOR_BTNSHADOW
        return active(QPalette::Dark);
    case 17: // COLOR_GRAYTEXT
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // COLOR_BTNTEXT
        return active(QPalette::ButtonText);
    case 20: // COLOR_BTNHIGHLIGHT
        return active(QPalette::Light);
    case 22: // COLOR_3DLIGHT
        return active(QPalette::Midlight);
    case 23: // COLOR_INFOTEXT
        return active(QPalette::ToolTipText);
    case 24: // COLOR_INFOBK
        return active(QPalette::ToolTipBase);
    case 26: // COLOR_HOTLIGHT
        return active(QPalette::Link);
    default:
        return std::nullopt;
    }
}

} // namespace

QColor ToQColor(TColor color, const QPalette& palette)
{
    if (IsSystemColor(color)) {
        const int index = SystemColorIndex(color);
        if (std::optional<QColor> themed = PaletteColor(index, palette))
            return *themed;
        // No role of Qt's (the captions, the desktop, ...): Windows' own
        // default; an index Windows does not define gives black.
        const std::uint32_t rgb = WindowsDefaultSystemColor(index);
        return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF));
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace ui::qt
