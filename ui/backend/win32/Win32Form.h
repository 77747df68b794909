#pragma once

#include "Dpi.h"
#include "WindowsHeaders.h"
#include "ui/seam/Seam.h"

#include <vector>

namespace ui::win32 {

class Win32Toolkit;
class Win32ControlPeer;

// A form's top-level window. Its client area is the form's client area.
// Sizes come and go in the form's own units (pixels at its PixelsPerInch)
// and are drawn at the window's resolution, which may change while it runs.
//
// The window is made when it is first shown or its id is asked for, with
// the caption and size set until then, and its controls with it: what a
// form sets up before it shows costs no messages to change what the
// windows were made with.
class Win32FormPeer final : public backend::FormPeer {
public:
    // `owner` null: the window is unowned and carries its own taskbar button.
    Win32FormPeer(Win32Toolkit& toolkit, backend::FormEvents& events, HWND owner);
    ~Win32FormPeer() override;
    Win32FormPeer(const Win32FormPeer&) = delete;
    Win32FormPeer& operator=(const Win32FormPeer&) = delete;

    // Makes the window with what has been set so far, sized for the
    // system's resolution, then its controls in tab order; nothing once it
    // is made. Throws Exception when it cannot.
    void MakeWindow() override;
    backend::WindowId Id() const noexcept override;
    // Null until the window is made.
    HWND Window() const { return window_.get(); }
    void SetCaption(const std::string& caption) override;
    void SetClientSize(TSize size) override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font, int pixelsPerInch) override;
    void Show() override;
    void Hide() override;

    // The window class's procedure for every form window.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Kept by Win32ControlPeer for as long as the control exists. One added
    // once the window is made makes its own at once.
    void AddControl(Win32ControlPeer& control);
    void RemoveControl(Win32ControlPeer& control);
    int NextControlId() { return nextControlId_++; }
    // Gives `control` the focus, now if the window is shown, else when it
    // is next activated.
    void FocusControl(Win32ControlPeer& control);
    HFONT Font() const { return font_.get(); }
    const DpiScale& Scale() const { return scale_; }
    HINSTANCE Instance() const;

private:
    // Destroys the controls' windows and its own; made again when next asked.
    void DestroyWindows() noexcept;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnSize(WPARAM kind, LPARAM size);
    void OnDpiChanged(int dpi, const RECT& suggested);
    // Applies scale_ to the window's size, the controls and the font.
    void Rescale();
    // The window's rectangle around a client area of `client` in the
    // form's units, at the resolution it has now.
    RECT FrameFor(TSize client) const;
    void ApplyClientSize();
    void ApplyFont();
    void OnCommand(WPARAM wParam);
    LRESULT DefaultButtonId() const;
    LRESULT ControlColors(HDC dc) const;
    void OnActivate(WPARAM wParam);
    void RestoreFocus();
    void OnEraseBackground(HDC dc);

    static constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    static constexpr DWORD kExStyle = 0;

    Win32Toolkit& toolkit_;
    backend::FormEvents& events_;
    HWND owner_;
    std::string caption_;
    DpiScale scale_;
    TSize client_; // in the form's units, as last set or reported
    bool clientSet_ = false;
    TFont fontSpec_; // to remake the font at another resolution
    bool fontSet_ = false;
    UniqueFont font_;         // on the controls; outlives them
    UniqueBrush customBrush_; // for colours other than system colours
    HBRUSH background_ = ::GetSysColorBrush(COLOR_BTNFACE);
    std::vector<Win32ControlPeer*> controlPeers_; // on this window, in the order made: the tab order
    int nextControlId_ = 100;                     // clear of IDOK and IDCANCEL, which the dialog keys send
    Win32ControlPeer* focus_ = nullptr;           // the control to focus when the window is activated
    bool shownBefore_ = false;
    // Sizes reach the form only once the window is made: those of its
    // making are the form's own.
    bool created_ = false;
    UniqueWindow window_;
};

} // namespace ui::win32
