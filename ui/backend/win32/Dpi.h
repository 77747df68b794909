#pragma once

#include "WindowsHeaders.h"
#include "ui/seam/Geometry.h"

namespace ui::win32 {

// Maps the form's own units (pixels at its PixelsPerInch) to the window's
// device pixels and back, rounding as MulDiv does. A rectangle maps by its
// edges: edges that meet or line up in the design still do, and a margin to
// the right or bottom edge scales as exactly as the client size does.
struct DpiScale {
    int design = 96;
    int device = 96;

    int ToDevice(int value) const { return ::MulDiv(value, device, design); }
    int ToDesign(int value) const { return ::MulDiv(value, design, device); }
    RECT ToDevice(const TRect& bounds) const
    {
        return {ToDevice(bounds.Left), ToDevice(bounds.Top), ToDevice(bounds.Left + bounds.Width),
                ToDevice(bounds.Top + bounds.Height)};
    }
};

// The per-monitor resolution calls of Windows 10 1607 and later, looked up
// at run time so that the program still starts on systems without them.
class DpiApi {
public:
    DpiApi();

    // The resolution `window` is drawn at: its monitor's when the program is
    // per-monitor aware, else the system's.
    int WindowDpi(HWND window) const;
    // The system's resolution: that of the monitor a window opens on by
    // default, unless the monitors' scales changed since the user signed in.
    int SystemDpi() const;
    // The window rectangle around `client` with the frame drawn at `dpi`.
    RECT WindowRectFor(RECT client, DWORD style, DWORD exStyle, int dpi) const;

private:
    // What the screen's device context gives, the one resolution there was
    // before per-monitor ones.
    static int ScreenDpi();

    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    using GetDpiForSystemFn = UINT(WINAPI*)();
    using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

    GetDpiForWindowFn getDpiForWindow_ = nullptr;
    GetDpiForSystemFn getDpiForSystem_ = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi_ = nullptr;
};

} // namespace ui::win32
