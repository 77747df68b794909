#pragma once

// The handle of a form's window as the program's code names it, declared as
// <windows.h> declares it (a pointer to an incomplete struct HWND__), so that
// on Windows it is the system's own type without the core including the
// system's headers; elsewhere it is opaque.
struct HWND__; // NOLINT(bugprone-reserved-identifier) the name <windows.h> gives it, which this must match
using HWND = HWND__*;
