#pragma once

// The few names of the Windows API that the program's own code uses: a
// form's window handle and the message box owned by a window. On Windows
// the handle is the system's own; elsewhere it is opaque. The box is the
// back end's everywhere, reached through the seam, so that it keeps the
// seam's one contract (which owners it takes, what it returns) on Windows
// too. Nothing else of the layer depends on which it is.

#include "ui/core/WindowHandle.h"

#ifdef _WIN32

#include <windows.h>

// The program's MessageBoxA (declared below) is the layer's, a macro's name
// for it as <windows.h> maps MessageBox to its A or W function: user32's
// would take any window as the owner, another program's included.
#define MessageBoxA SortDemoMessageBoxA

#else

inline constexpr unsigned int MB_OK = 0x00000000;
inline constexpr int IDOK = 1;

#endif

// Shows `lpText` in a modal box owned by `hWnd` (null: no owner), titled
// `lpCaption`, with one OK button; returns IDOK once it is dismissed, or 0
// when no box could be shown (no toolkit open, or `hWnd` is no window of
// the program's forms).
int MessageBoxA(HWND hWnd, const char* lpText, const char* lpCaption, unsigned int uType);
