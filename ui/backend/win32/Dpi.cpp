/*
 * Answers resolution and frame size questions with the per-monitor calls where user32 has them,
 * and with the older system-wide ones otherwise. The constructor looks the calls up once, and a
 * null pointer marks one that is absent. Each method also falls back when its call fails.
 */
#include "Dpi.h"

#include <bit>

namespace ui::win32 {
namespace {

template <class Function> Function Lookup(HMODULE module, const char* name)
{
    const FARPROC found = module ? ::GetProcAddress(module, name) : nullptr;
    return found ? std::bit_cast<Function>(found) : nullptr;
}

} // namespace

DpiApi::DpiApi()
{
    // user32 is loaded for as long as the program runs.
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    getDpiForWindow_ = Lookup<GetDpiForWindowFn>(user32, "GetDpiForWindow");
    getDpiForSystem_ = Lookup<GetDpiForSystemFn>(user32, "GetDpiForSystem");
    adjustWindowRectExForDpi_ = Lookup<AdjustWindowRectExForDpiFn>(user32, "AdjustWindowRectExForDpi");
}

int DpiApi::WindowDpi(HWND window) const
{
    if (getDpiForWindow_) {
        // GetDpiForWindow gives 0 for an invalid window, which then gets the screen's resolution.
        if (const UINT dpi = getDpiForWindow_(window))
            return static_cast<int>(dpi);
    }
    // Before per-monitor resolutions, one resolution served every window.
    return ScreenDpi();
}

int DpiApi::SystemDpi() const
{
    if (getDpiForSystem_) {
        if (const UINT dpi = getDpiForSystem_())
            return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

int DpiApi::ScreenDpi()
{
    int dpi = 0;
    if (const HDC screen = ::GetDC(nullptr)) {
        dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
    }
    // Without a device context dpi is still 0, so the default of 96 keeps callers from scaling by
    // zero.
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

RECT DpiApi::WindowRectFor(RECT client, DWORD style, DWORD exStyle, int dpi) const
{
    RECT frame = client;
    // FALSE says the window has no menu bar, whose height would otherwise be added.
    if (adjustWindowRectExForDpi_ && adjustWindowRectExForDpi_(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        return frame;
    // The frame at the system's resolution, the only one there was.
    frame = client;
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return frame;
}

} // namespace ui::win32
