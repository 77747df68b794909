#pragma once

#include "ui/seam/Graphics.h"

#include <QFont>
#include <QString>

namespace ui::qt {

// The form's font as Qt's: pixel heights in the description are at
// `pixelsPerInch`; Qt's logical pixels are at 96 and scale with the screen
// by themselves. Its colour is the palette's (ToQColor).
QFont ToQFont(const TFont& font, int pixelsPerInch);

// Makes `family` available to this program alone where Debian installs a
// face of it outside the folders fontconfig reads; does nothing otherwise,
// or when it has been done before. Loading fonts is slow: call it once the
// window has been asked to map.
void ProvideFontFamily(const QString& family);

} // namespace ui::qt
