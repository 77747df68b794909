#pragma once

#include "WindowsHeaders.h"
#include "ui/seam/Seam.h"

#include <string>

namespace ui::win32 {

class Win32FormPeer;

// What every control on a form's window has: a child window of a system
// class, placed in the form's units at the window's resolution, with the
// form's font; the form finds it by its control id.
//
// The child window is made with the form's window (Win32FormPeer), in one
// CreateWindowEx with the caption and bounds set until then, so that a
// control set up before its form shows, as a form's controls are, costs
// no messages to change what it was made with.
class Win32ControlPeer : public backend::ControlPeer {
public:
    ~Win32ControlPeer() override;
    Win32ControlPeer(const Win32ControlPeer&) = delete;
    Win32ControlPeer& operator=(const Win32ControlPeer&) = delete;

    // Null until the child window is made.
    HWND Window() const { return window_.get(); }
    int ControlId() const { return controlId_; }

    // Applies the bounds and caption, then the class's own fields (ApplyOwn),
    // to the child window once it is made.
    void Apply(const backend::ControlState& state) final;
    void SetFocus() override;

    // Makes the child window on the form's window, last in the tab order,
    // with the caption, bounds and font as they are now, and applies the
    // class's own fields to it (ApplyOwn, as a first Apply); nothing if it
    // is made already. Throws Exception when it cannot.
    void MakeWindow();
    // The child window goes, to be made again by MakeWindow.
    void DestroyWindow() noexcept { window_.reset(); }
    // Nothing until the child window is made. `redraw` false when the
    // form's window is not on screen.
    void SetFont(HFONT font, bool redraw);
    // Places the control at its bounds in the form's units, scaled as the
    // form is now.
    void ApplyBounds();
    // The form's window saw WM_COMMAND with `code` from this control.
    virtual void Command(WORD code) noexcept { static_cast<void>(code); }
    // Enter presses it while it has the focus (the dialog keys' default button).
    bool DefaultWhenFocused() const { return followFocus_ != nullptr; }

protected:
    // A window procedure that the child's messages reach before the
    // class's own, which it passes them on to (ClassProc); a control drawn
    // as the default button while it has the focus has one.
    using FocusProc = LRESULT(CALLBACK*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // A control of the system class `windowClass` on `form`. Its window is
    // made with the form's, or at once if that is made already.
    Win32ControlPeer(Win32FormPeer& form, const char* windowClass, DWORD style, FocusProc followFocus = nullptr);

    // The procedure every window of `window`'s class starts with.
    static WNDPROC ClassProc(HWND window);
    // Applies the fields the class adds to the state to the child window,
    // which exists; `change.before` is null when the window was just made.
    virtual void ApplyOwn(const backend::ControlChange& change) { static_cast<void>(change); }

private:
    Win32FormPeer& form_;
    const char* windowClass_;
    DWORD style_;
    FocusProc followFocus_;
    int controlId_;
    backend::ControlState state_; // bounds in the form's units
    UniqueWindow window_;
};

} // namespace ui::win32
