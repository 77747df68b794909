#pragma once

#include <QString>

namespace ui::qt {

// Makes `family` available to this program alone where Debian installs a
// face of it outside the folders fontconfig reads; does nothing otherwise,
// or when it has been done before. Loading fonts is slow: call it once the
// window has been asked to map.
void ProvideFontFamily(const QString& family);

} // namespace ui::qt
