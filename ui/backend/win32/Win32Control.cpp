/*
 * Creates a system control as a child of the form's window and keeps its bounds in the form's
 * units, so the form can place it again when the scale changes. The form holds a plain pointer to
 * it from the end of construction until destruction.
 */
#include "Win32Control.h"

#include "Win32Form.h"
#include "ui/core/Exception.h"

namespace ui::win32 {

Win32ControlPeer::Win32ControlPeer(Win32FormPeer& form, const char* windowClass, DWORD style)
    : form_(form), controlId_(form.NextControlId())
{
    // Each new child goes below its siblings, so creation order is tab order.
    window_.reset(::CreateWindowExA(0, windowClass, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, form_.Window(),
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId_)), form_.Instance(),
                                    nullptr));
    if (!window_)
        throw Exception(LastErrorMessage(std::string("cannot create a control of class ") + windowClass));
    // Without a font yet, the form hands one to its listed controls later.
    if (form_.Font())
        SetFont(form_.Font());
    form_.AddControl(*this);
}

Win32ControlPeer::~Win32ControlPeer()
{
    // Runs while window_ still holds the handle, which the form compares with its remembered
    // focus.
    form_.RemoveControl(*this);
}

void Win32ControlPeer::SetBounds(const TRect& bounds)
{
    bounds_ = bounds;
    ApplyBounds();
}

void Win32ControlPeer::ApplyBounds()
{
    // At 144 over 96, left 11 and width 75 give edges 17 and 129, so the width is 112, not 113.
    const RECT device = form_.Scale().ToDevice(bounds_);
    ::SetWindowPos(window_.get(), nullptr, device.left, device.top, device.right - device.left,
                   device.bottom - device.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ControlPeer::SetCaption(const std::string& caption)
{
    ::SetWindowTextA(window_.get(), caption.c_str());
}

void Win32ControlPeer::SetFocus()
{
    form_.FocusControl(window_.get());
}

void Win32ControlPeer::SetFont(HFONT font)
{
    ::SendMessageA(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

} // namespace ui::win32
