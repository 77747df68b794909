/*
 * Converts a TColor to a QColor, from the palette's active group or from its packed bytes.
 */
#include "QtColors.h"

namespace ui::qt {

QColor ToQColor(TColor color, const QPalette& palette)
{
    if (IsSystemColor(color)) {
        switch (SystemColorIndex(color)) {
        case SystemColorIndex(clBtnFace):
            return palette.color(QPalette::Active, QPalette::Button);
        case SystemColorIndex(clWindowText):
            return palette.color(QPalette::Active, QPalette::WindowText);
        default:
            return palette.color(QPalette::Active, QPalette::Window);
        }
    }
    // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace ui::qt
