#pragma once

#include "Dpi.h"
#include "WindowsHeaders.h"

namespace ui::win32 {

// The form's font as a GDI font at the window's resolution. Throws
// Exception when the system cannot make it.
UniqueFont ToNativeFont(const TFont& font, const DpiScale& scale);

// A colour as GDI's: system colours as the system has them now.
COLORREF ToColorRef(TColor color);

} // namespace ui::win32
