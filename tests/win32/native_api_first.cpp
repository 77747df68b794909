// The back end's NativeApi.h and <windows.h> in one source file, ours first:
// both must declare the same HWND, MessageBoxA, MB_OK and IDOK.
#include <NativeApi.h>

#include <windows.h>

static_assert(MB_OK == 0 && IDOK == 1);
int(WINAPI* const kMessageBox)(HWND, LPCSTR, LPCSTR, UINT) = &MessageBoxA;
