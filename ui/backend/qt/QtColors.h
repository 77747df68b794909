#pragma once

#include "ui/seam/Graphics.h"

#include <QColor>
#include <QPalette>

namespace ui::qt {

// System colours come from the toolkit's palette, others are 0x00BBGGRR.
QColor ToQColor(TColor color, const QPalette& palette);

} // namespace ui::qt
