#include "Win32Button.h"

#include "Win32Form.h"
#include "ui/core/Exception.h"

namespace ui::win32 {

Win32ButtonPeer::Win32ButtonPeer(Win32FormPeer& form, backend::ButtonEvents& events, int controlId)
    : form_(form), events_(events), controlId_(controlId)
{
    window_.reset(::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                                    form_.Window(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId_)),
                                    form_.Instance(), nullptr));
    if (!window_)
        throw Exception(LastErrorMessage("cannot create a button"));
    if (!::SetWindowSubclass(window_.get(), &SubclassProc, 0, 0))
        throw Exception("cannot follow the focus of a button");
    if (form_.Font())
        SetFont(form_.Font());
    form_.AddButton(*this);
}

Win32ButtonPeer::~Win32ButtonPeer()
{
    form_.RemoveButton(*this);
    ::RemoveWindowSubclass(window_.get(), &SubclassProc, 0);
}

// Calls only the system, which throws nothing, so nothing can escape.
LRESULT CALLBACK Win32ButtonPeer::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR) noexcept
{
    // A dialog makes the focused push button its default; a plain window
    // does not, so the button does it for itself.
    if (message == WM_SETFOCUS)
        ::SendMessageA(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    else if (message == WM_KILLFOCUS)
        ::SendMessageA(window, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    return ::DefSubclassProc(window, message, wParam, lParam);
}

void Win32ButtonPeer::SetBounds(const TRect& bounds)
{
    bounds_ = bounds;
    ApplyBounds();
}

void Win32ButtonPeer::ApplyBounds()
{
    const RECT device = form_.Scale().ToDevice(bounds_);
    ::SetWindowPos(window_.get(), nullptr, device.left, device.top, device.right - device.left,
                   device.bottom - device.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ButtonPeer::SetCaption(const std::string& caption)
{
    ::SetWindowTextA(window_.get(), caption.c_str());
}

void Win32ButtonPeer::SetFocus()
{
    form_.FocusControl(window_.get());
}

void Win32ButtonPeer::SetFont(HFONT font)
{
    ::SendMessageA(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

} // namespace ui::win32
