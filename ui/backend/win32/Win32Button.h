#pragma once

#include "Win32Control.h"

namespace ui::win32 {

// A standard push button on a form. The focused button shows as the
// default one, so that Enter presses it, as Space does.
class Win32ButtonPeer final : public Win32ControlPeer {
public:
    Win32ButtonPeer(Win32FormPeer& form, backend::ButtonEvents& events);

    void Command(WORD code) noexcept override;

private:
    static LRESULT CALLBACK FollowFocus(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    backend::ButtonEvents& events_;
};

} // namespace ui::win32
