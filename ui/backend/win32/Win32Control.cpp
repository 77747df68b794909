#include "Win32Control.h"

#include "Win32Form.h"
#include "ui/seam/Exception.h"

#include <utility>

namespace ui::win32 {

Win32ControlPeer::Win32ControlPeer(Win32FormPeer& form, const char* windowClass, DWORD style, FocusProc followFocus)
    : form_(form), windowClass_(windowClass), style_(style), followFocus_(followFocus), controlId_(form.NextControlId())
{
    form_.AddControl(*this);
}

Win32ControlPeer::~Win32ControlPeer()
{
    // Runs while window_ still holds the handle, which the form compares with its remembered
    // focus.
    form_.RemoveControl(*this);
}

void Win32ControlPeer::MakeWindow()
{
    if (window_)
        return;
    const RECT device = form_.Scale().ToDevice(state_.bounds);
    // Each new child goes below its siblings, so creation order is tab order.
    window_.reset(::CreateWindowExW(
        0, Wide(windowClass_).c_str(), Wide(state_.caption).c_str(), WS_CHILD | WS_VISIBLE | style_, device.left,
        device.top, device.right - device.left, device.bottom - device.top, form_.Window(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId_)), form_.Instance(), nullptr));
    if (!window_)
        throw Exception(LastErrorMessage(std::string("cannot create a control of class ") + windowClass_));
    if (form_.Font())
        SetFont(form_.Font(), ::IsWindowVisible(form_.Window()) != FALSE);
    // A window procedure put in front of the class's, rather than a
    // comctl32 subclass: wine keeps a subclass in a window property, which
    // costs every message the control gets two round trips to its server.
    if (followFocus_ && !::SetWindowLongPtrW(window_.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(followFocus_)))
        throw Exception(LastErrorMessage(std::string("cannot follow the focus of a control of class ") + windowClass_));
    ApplyOwn({state_});
}

WNDPROC Win32ControlPeer::ClassProc(HWND window)
{
    return reinterpret_cast<WNDPROC>(::GetClassLongPtrW(window, GCLP_WNDPROC));
}

void Win32ControlPeer::Apply(const backend::ControlState& state)
{
    const backend::ControlState before = std::exchange(state_, state);
    // A window made later is made with the state as it is then.
    if (!window_)
        return;
    const backend::ControlChange change{state_, &before};
    if (change.Changed(&backend::ControlState::bounds))
        ApplyBounds();
    if (change.Changed(&backend::ControlState::caption))
        ::SetWindowTextW(window_.get(), Wide(state_.caption).c_str());
    ApplyOwn(change);
}

void Win32ControlPeer::ApplyBounds()
{
    if (!window_)
        return;
    const RECT device = form_.Scale().ToDevice(state_.bounds);
    ::SetWindowPos(window_.get(), nullptr, device.left, device.top, device.right - device.left,
                   device.bottom - device.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ControlPeer::SetFocus()
{
    form_.FocusControl(*this);
}

void Win32ControlPeer::SetFont(HFONT font, bool redraw)
{
    if (window_)
        ::SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

} // namespace ui::win32
