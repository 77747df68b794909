#pragma once

// The window handle and message box of the Windows back end: the Windows
// API's own, declared as <windows.h> declares them (with STRICT, its
// default) so that the program's code needs no <windows.h> and the two
// headers may meet in one source file in either order.

struct HWND__;
typedef HWND__* HWND;

// user32's MessageBoxA itself.
extern "C" __declspec(dllimport) int __stdcall MessageBoxA(HWND hWnd, const char* lpText, const char* lpCaption,
                                                           unsigned int uType);

// <windows.h> makes these macros. Where it came first the macros serve;
// where it comes later its macros shadow these constants with equal values.
#ifndef MB_OK
inline constexpr unsigned int MB_OK = 0x00000000;
#endif
#ifndef IDOK
inline constexpr int IDOK = 1;
#endif
