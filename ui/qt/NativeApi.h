#pragma once

// The window handle and message box of the Linux back end, shaped like the
// Windows API's so that the program's code is the same for both.

struct HWND__;
using HWND = HWND__*;

inline constexpr unsigned int MB_OK = 0x00000000;

// Shows `text` in a modal box owned by `owner` (null: no owner) with the
// title `caption` and one OK button; returns IDOK when it is dismissed.
int MessageBoxA(HWND owner, const char* text, const char* caption, unsigned int type);

inline constexpr int IDOK = 1;
