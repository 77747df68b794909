#pragma once

// The few names of the Windows API that the program's own code uses: a
// form's window handle and the message box owned by a window. On Windows
// they are the system's own; elsewhere the handle is opaque and the box is
// the back end's, reached through the seam. Nothing else of the layer
// depends on which it is.

#include "ui/core/WindowHandle.h"

#ifdef _WIN32

#include <windows.h>

#else

inline constexpr unsigned int MB_OK = 0x00000000;
inline constexpr int IDOK = 1;

// Shows `lpText` in a modal box owned by `hWnd` (null: no owner), titled
// `lpCaption`, with one OK button; returns IDOK once it is dismissed, or 0
// when no box could be shown (no toolkit open, or `hWnd` is no window).
int MessageBoxA(HWND hWnd, const char* lpText, const char* lpCaption, unsigned int uType);

#endif
