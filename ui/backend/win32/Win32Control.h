#pragma once

#include "WindowsHeaders.h"
#include "ui/seam/Seam.h"

namespace ui::win32 {

class Win32FormPeer;

// What every control on a form's window has: a child window of a system
// class, placed in the form's units at the window's resolution, with the
// form's font; the form finds it by its control id.
class Win32ControlPeer : public backend::ControlPeer {
public:
    ~Win32ControlPeer() override;
    Win32ControlPeer(const Win32ControlPeer&) = delete;
    Win32ControlPeer& operator=(const Win32ControlPeer&) = delete;

    HWND Window() const { return window_.get(); }
    int ControlId() const { return controlId_; }

    void SetBounds(const TRect& bounds) override;
    void SetCaption(const std::string& caption) override;
    void SetFocus() override;

    void SetFont(HFONT font);
    // Places the control at its bounds in the form's units, scaled as the
    // form is now.
    void ApplyBounds();
    // The form's window saw WM_COMMAND with `code` from this control.
    virtual void Command(WORD code) noexcept { static_cast<void>(code); }
    // Enter presses it while it has the focus (the dialog keys' default button).
    virtual bool DefaultWhenFocused() const { return false; }

protected:
    // Creates a visible child window of `windowClass` on `form`'s window,
    // last in the tab order. Throws Exception when it cannot.
    Win32ControlPeer(Win32FormPeer& form, const char* windowClass, DWORD style);

private:
    Win32FormPeer& form_;
    int controlId_;
    TRect bounds_; // in the form's units
    UniqueWindow window_;
};

} // namespace ui::win32
