#pragma once

#include <QString>

#include <string>

namespace ui::qt {

// The program's 8-bit texts (Windows-1252, as the seam has them) as Qt's,
// and back; a character Windows-1252 lacks becomes '?'.
QString ToQString(const std::string& text);
std::string FromQString(const QString& text);

} // namespace ui::qt
