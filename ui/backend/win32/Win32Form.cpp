#include "Win32Form.h"

#include "Win32Control.h"
#include "Win32Graphics.h"
#include "Win32Toolkit.h"
#include "ui/seam/Exception.h"

#include <algorithm>

namespace ui::win32 {

Win32FormPeer::Win32FormPeer(Win32Toolkit& toolkit, backend::FormEvents& events, HWND owner)
    : toolkit_(toolkit), events_(events), owner_(owner)
{
    scale_.device = toolkit_.Dpi().SystemDpi();
}

backend::WindowId Win32FormPeer::Id() const noexcept
{
    return reinterpret_cast<backend::WindowId>(window_.get());
}

void Win32FormPeer::MakeWindow()
{
    if (window_)
        return;
    // At the size it is to have at the resolution it most likely opens at,
    // the system's, where it is placed by default.
    int width = CW_USEDEFAULT;
    int height = 0;
    if (clientSet_) {
        const RECT frame = FrameFor(client_);
        width = frame.right - frame.left;
        height = frame.bottom - frame.top;
    }
    // WM_NCCREATE stores the window in window_.
    ::CreateWindowExW(kExStyle, toolkit_.FormClassName(), Wide(caption_).c_str(), kStyle, CW_USEDEFAULT, 0, width,
                      height, owner_, nullptr, toolkit_.Instance(), this);
    if (!window_)
        throw Exception(LastErrorMessage("cannot create a window"));
    created_ = true;
    try {
        // Its monitor may have another.
        if (const int dpi = toolkit_.Dpi().WindowDpi(window_.get()); dpi != scale_.device) {
            scale_.device = dpi;
            if (clientSet_)
                ApplyClientSize();
        }
        ApplyFont();
        for (Win32ControlPeer* control : controlPeers_)
            control->MakeWindow();
    } catch (...) {
        // All or nothing: a window left without its font or a control would
        // stay so, as the next call would find it made.
        DestroyWindows();
        throw;
    }
}

void Win32FormPeer::DestroyWindows() noexcept
{
    // What its teardown sends the window is no resize of the form's.
    created_ = false;
    for (Win32ControlPeer* control : controlPeers_)
        control->DestroyWindow();
    // The handle stays in window_ while the window's own teardown runs, for
    // the messages it is sent; WM_NCDESTROY lets go of it.
    if (window_)
        ::DestroyWindow(window_.get());
}

Win32FormPeer::~Win32FormPeer()
{
    DestroyWindows();
}

HINSTANCE Win32FormPeer::Instance() const
{
    return toolkit_.Instance();
}

LRESULT CALLBACK Win32FormPeer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Win32FormPeer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<Win32FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_.reset(window);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else if (message == WM_NCDESTROY && self) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        // Gone already; nothing left to destroy.
        static_cast<void>(self->window_.release());
        self = nullptr;
    }
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // No exception may unwind through the system's frames.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        self->events_.NativeFailed(std::current_exception());
        return 0;
    }
}

LRESULT Win32FormPeer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND window = window_.get();
    switch (message) {
    case WM_SIZE:
        OnSize(wParam, lParam);
        return 0;
    case WM_DPICHANGED:
        OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_CLOSE:
        // The form decides: its Close hides the window and may end the program.
        events_.NativeCloseRequested();
        return 0;
    case WM_COMMAND:
        OnCommand(wParam);
        return 0;
    case WM_ACTIVATE:
        OnActivate(wParam);
        return 0;
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    case WM_ERASEBKGND:
        OnEraseBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case DM_GETDEFID:
        return DefaultButtonId();
    case WM_CTLCOLORBTN:
        // What shows around a button's rounded corners.
        return reinterpret_cast<LRESULT>(background_);
    case WM_CTLCOLORSTATIC:
        return ControlColors(reinterpret_cast<HDC>(wParam));
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

void Win32FormPeer::OnSize(WPARAM kind, LPARAM size)
{
    // A minimized window keeps its controls where they were.
    if (!created_ || kind == SIZE_MINIMIZED)
        return;
    // Rounded to the nearest unit, so that a size set in the form's units
    // comes back as it was.
    client_ = {scale_.ToDesign(LOWORD(size)), scale_.ToDesign(HIWORD(size))};
    events_.NativeResized(client_);
}

void Win32FormPeer::OnDpiChanged(int dpi, const RECT& suggested)
{
    // Moved to a monitor of another resolution, or that monitor's scale
    // changed: redraw everything at the new one. The system's rectangle
    // keeps the window where the user put it at the scaled size; taking it
    // as it is avoids bouncing between two monitors.
    if (dpi <= 0)
        return;
    scale_.device = dpi;
    ApplyFont();
    for (Win32ControlPeer* control : controlPeers_)
        control->ApplyBounds();
    ::SetWindowPos(window_.get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::OnCommand(WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const auto found = std::find_if(controlPeers_.begin(), controlPeers_.end(),
                                    [id](const Win32ControlPeer* control) { return control->ControlId() == id; });
    if (found != controlPeers_.end())
        (*found)->Command(HIWORD(wParam));
}

LRESULT Win32FormPeer::DefaultButtonId() const
{
    // The dialog keys ask the window for its default button: Enter presses
    // it, and it is drawn as the default. Here that is the focused button.
    const HWND focused = ::GetFocus();
    for (const Win32ControlPeer* control : controlPeers_) {
        if (control->Window() == focused && control->DefaultWhenFocused())
            return MAKELRESULT(control->ControlId(), DC_HASDEFID);
    }
    return 0;
}

LRESULT Win32FormPeer::ControlColors(HDC dc) const
{
    // Text controls draw on the form's face in its font's colour.
    ::SetTextColor(dc, ToColorRef(fontSpec_.Color));
    ::SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(background_);
}

void Win32FormPeer::OnActivate(WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        // Remember the focused control to give it back on return, as a
        // dialog does.
        const HWND focused = ::GetFocus();
        const auto control = std::ranges::find_if(
            controlPeers_, [focused](const Win32ControlPeer* c) { return focused && c->Window() == focused; });
        if (control != controlPeers_.end())
            focus_ = *control;
    } else if (!HIWORD(wParam)) {
        RestoreFocus();
    }
}

void Win32FormPeer::RestoreFocus()
{
    HWND target = focus_ ? focus_->Window() : nullptr;
    if (!target || !::IsWindowEnabled(target) || !::IsWindowVisible(target))
        target = ::GetNextDlgTabItem(window_.get(), nullptr, FALSE);
    if (target)
        ::SetFocus(target);
}

void Win32FormPeer::OnEraseBackground(HDC dc)
{
    RECT client;
    ::GetClientRect(window_.get(), &client);
    ::FillRect(dc, &client, background_);
}

void Win32FormPeer::SetCaption(const std::string& caption)
{
    caption_ = caption;
    if (window_)
        ::SetWindowTextW(window_.get(), Wide(caption_).c_str());
}

void Win32FormPeer::SetClientSize(TSize size)
{
    client_ = size;
    clientSet_ = true;
    if (window_)
        ApplyClientSize();
}

RECT Win32FormPeer::FrameFor(TSize client) const
{
    const RECT area{0, 0, scale_.ToDevice(client.Width), scale_.ToDevice(client.Height)};
    return toolkit_.Dpi().WindowRectFor(area, kStyle, kExStyle, scale_.device);
}

void Win32FormPeer::ApplyClientSize()
{
    const RECT frame = FrameFor(client_);
    ::SetWindowPos(window_.get(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::SetColor(TColor color)
{
    // A system colour Windows does not have comes with no brush; it paints
    // as GetSysColor answers for it (black), in a brush of its own.
    const HBRUSH system = IsSystemColor(color) ? ::GetSysColorBrush(SystemColorIndex(color)) : nullptr;
    if (system) {
        customBrush_.reset();
        background_ = system;
    } else {
        customBrush_.reset(::CreateSolidBrush(ToColorRef(color)));
        background_ = customBrush_ ? customBrush_.get() : ::GetSysColorBrush(COLOR_BTNFACE);
    }
    if (window_)
        ::InvalidateRect(window_.get(), nullptr, TRUE);
}

void Win32FormPeer::SetFont(const TFont& font, int pixelsPerInch)
{
    fontSpec_ = font;
    fontSet_ = true;
    // The form's PixelsPerInch is the unit of its sizes as well as of its
    // font's height.
    const int design = pixelsPerInch > 0 ? pixelsPerInch : USER_DEFAULT_SCREEN_DPI;
    if (design != scale_.design) {
        scale_.design = design;
        Rescale();
    } else {
        ApplyFont();
    }
}

void Win32FormPeer::Rescale()
{
    if (!window_)
        return;
    ApplyFont();
    for (Win32ControlPeer* control : controlPeers_)
        control->ApplyBounds();
    if (clientSet_)
        ApplyClientSize();
}

void Win32FormPeer::ApplyFont()
{
    if (!fontSet_ || !window_)
        return;
    // The text colour of standard buttons follows the system's visual
    // style; other controls take Font.Color (ControlColors).
    UniqueFont created = ToNativeFont(fontSpec_, scale_);
    const bool onScreen = ::IsWindowVisible(window_.get()) != FALSE;
    for (Win32ControlPeer* control : controlPeers_)
        control->SetFont(created.get(), onScreen);
    // The old font goes only once no control uses it.
    font_ = std::move(created);
}

void Win32FormPeer::Show()
{
    MakeWindow();
    // The first showing takes the state the program was started with
    // (normal, minimized or maximized).
    ::ShowWindow(window_.get(), shownBefore_ ? SW_SHOW : SW_SHOWDEFAULT);
    shownBefore_ = true;
    ::UpdateWindow(window_.get());
}

void Win32FormPeer::Hide()
{
    if (window_)
        ::ShowWindow(window_.get(), SW_HIDE);
}

void Win32FormPeer::AddControl(Win32ControlPeer& control)
{
    if (window_)
        control.MakeWindow();
    controlPeers_.push_back(&control);
}

void Win32FormPeer::RemoveControl(Win32ControlPeer& control)
{
    std::erase(controlPeers_, &control);
    if (focus_ == &control)
        focus_ = nullptr;
}

void Win32FormPeer::FocusControl(Win32ControlPeer& control)
{
    focus_ = &control;
    if (control.Window() && ::IsWindowVisible(window_.get()) && ::GetActiveWindow() == window_.get())
        ::SetFocus(control.Window());
}

} // namespace ui::win32
