#include "Win32Button.h"

#include "Win32Form.h"

namespace ui::win32 {

Win32ButtonPeer::Win32ButtonPeer(Win32FormPeer& form, backend::ButtonEvents& events)
    : Win32ControlPeer(form, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON, &FollowFocus), events_(events)
{
}

// Calls only the system, which throws nothing, so nothing can escape.
LRESULT CALLBACK Win32ButtonPeer::FollowFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    // A dialog makes the focused push button its default; a plain window
    // does not, so the button does it for itself.
    if (message == WM_SETFOCUS)
        ::SendMessageW(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    else if (message == WM_KILLFOCUS)
        ::SendMessageW(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    return ::CallWindowProcW(ClassProc(window), window, message, wParam, lParam);
}

void Win32ButtonPeer::Command(WORD code) noexcept
{
    if (code == BN_CLICKED)
        events_.NativeClicked();
}

} // namespace ui::win32

std::unique_ptr<ui::backend::ControlPeer> ui::backend::CreateButtonPeer(FormPeer& form, ButtonEvents& events)
{
    return std::make_unique<win32::Win32ButtonPeer>(static_cast<win32::Win32FormPeer&>(form), events);
}
