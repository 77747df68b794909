// As native_api_first.cpp, with <windows.h> first.
#include <windows.h>

#include <NativeApi.h>

static_assert(MB_OK == 0 && IDOK == 1);
int(WINAPI* const kMessageBox)(HWND, LPCSTR, LPCSTR, UINT) = &MessageBoxA;
