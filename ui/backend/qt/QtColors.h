#pragma once

#include "ui/seam/Graphics.h"

#include <QColor>
#include <QPalette>

namespace ui::qt {

// A system colour is the palette's colour of its role (Windows' default where
// Qt has none, black for an index Windows does not define); others are
// 0x00BBGGRR.
QColor ToQColor(TColor color, const QPalette& palette);

} // namespace ui::qt
