#pragma once

#include "WindowsHeaders.h"
#include "ui/seam/Seam.h"

namespace ui::win32 {

class Win32FormPeer;

// A standard push button on a form. The focused button shows as the
// default one, so that Enter presses it, as Space does.
class Win32ButtonPeer final : public backend::ButtonPeer {
public:
    Win32ButtonPeer(Win32FormPeer& form, backend::ButtonEvents& events, int controlId);
    ~Win32ButtonPeer() override;

    HWND Window() const { return window_.get(); }
    int ControlId() const { return controlId_; }

    void SetBounds(const TRect& bounds) override;
    void SetCaption(const std::string& caption) override;
    void SetFocus() override;

    void SetFont(HFONT font);
    // Places the button at its bounds in the form's units, scaled as the
    // form is now.
    void ApplyBounds();
    // The form's window saw BN_CLICKED from this button.
    void Clicked() noexcept { events_.NativeClicked(); }

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data) noexcept;

    Win32FormPeer& form_;
    backend::ButtonEvents& events_;
    int controlId_;
    TRect bounds_; // in the form's units
    UniqueWindow window_;
};

} // namespace ui::win32
