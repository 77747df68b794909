#include "Win32Control.h"
#include "Win32Form.h"

namespace ui::win32 {
namespace {

// A standard push button on a form. The focused button shows as the
// default one, so that Enter presses it, as Space does.
class Win32ButtonPeer final : public Win32ControlPeer {
public:
    Win32ButtonPeer(Win32FormPeer& form, backend::ButtonEvents& events)
        : Win32ControlPeer(form, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON, &FollowFocus), events_(events)
    {
    }

    void Command(WORD code) noexcept override
    {
        if (code == BN_CLICKED)
            events_.NativeClicked();
    }

private:
    // Calls only the system, which throws nothing, so nothing can escape.
    static LRESULT CALLBACK FollowFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        // A dialog makes the focused push button its default; a plain window
        // does not, so the button does it for itself.
        if (message == WM_SETFOCUS)
            ::SendMessageW(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        else if (message == WM_KILLFOCUS)
            ::SendMessageW(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        return ::CallWindowProcW(ClassProc(window), window, message, wParam, lParam);
    }

    backend::ButtonEvents& events_;
};

} // namespace
} // namespace ui::win32

std::unique_ptr<ui::backend::ControlPeer> ui::backend::CreateButtonPeer(FormPeer& form, ButtonEvents& events)
{
    return std::make_unique<win32::Win32ButtonPeer>(static_cast<win32::Win32FormPeer&>(form), events);
}
