#pragma once

// <windows.h> for the back end's own sources (the build leaves out its
// min/max macros), and the common controls.

#include <windows.h>

#include <commctrl.h>

#include "ui/seam/Seam.h"

#include <memory>
#include <string>
#include <string_view>

namespace ui::win32 {

struct WindowDestroyer {
    void operator()(HWND window) const noexcept { ::DestroyWindow(window); }
};
// A window this program created and destroys.
using UniqueWindow = std::unique_ptr<HWND__, WindowDestroyer>;

struct GdiObjectDeleter {
    void operator()(void* object) const noexcept { ::DeleteObject(static_cast<HGDIOBJ>(object)); }
};
using UniqueFont = std::unique_ptr<HFONT__, GdiObjectDeleter>;
using UniqueBrush = std::unique_ptr<HBRUSH__, GdiObjectDeleter>;

// "<what>: <the system's text for GetLastError()>", for exceptions.
std::string LastErrorMessage(const std::string& what);

// The seam's texts are Windows-1252, whatever the system's ANSI code page:
// the back end calls only the wide functions, with the texts converted here
// (ui/seam/Text.h), and never the ANSI ones, which would read them in the
// code page of the user's Windows.
std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

} // namespace ui::win32
