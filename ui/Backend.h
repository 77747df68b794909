#pragma once

// The seam between the portable component layer and one window toolkit.
// Each back end implements these classes and the two free functions; the
// build picks the back end. Back ends call the *Events interfaces from
// native events; those calls never throw.

#include "Geometry.h"
#include "Graphics.h"

#include <NativeApi.h>

#include <memory>
#include <string>
#include <string_view>

namespace ui::backend {

class ButtonEvents {
public:
    virtual void NativeClicked() noexcept = 0;

protected:
    ~ButtonEvents() = default;
};

class FormEvents {
public:
    // The user resized the window; `client` is in the form's own units.
    virtual void NativeResized(TSize client) noexcept = 0;
    // The user asked to close the window (title bar, system menu, Alt+F4).
    virtual void NativeCloseRequested() noexcept = 0;

protected:
    ~FormEvents() = default;
};

class ButtonPeer {
public:
    virtual ~ButtonPeer() = default;
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetFocus() = 0;
};

// A top-level window. Its child buttons are created in tab order.
class FormPeer {
public:
    virtual ~FormPeer() = default;
    virtual HWND Handle() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetClientSize(TSize size) = 0;
    virtual void SetColor(TColor color) = 0;
    // `pixelsPerInch` is the resolution the font's pixel height was designed at.
    virtual void SetFont(const TFont& font, int pixelsPerInch) = 0;
    virtual std::unique_ptr<ButtonPeer> CreateButton(ButtonEvents& events) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

struct FormOptions {
    // The window carries its own taskbar button rather than sharing one.
    bool ownTaskbarButton = true;
};

// The toolkit session, open from Initialize until the application object goes.
class Toolkit {
public:
    virtual ~Toolkit() = default;
    virtual std::unique_ptr<FormPeer> CreateForm(FormEvents& events, const FormOptions& options) = 0;
    // Dispatches events until Quit is called.
    virtual void Run() = 0;
    virtual void Quit() = 0;
    // The platform's standard error box, modal to the whole application.
    virtual void ShowError(const std::string& title, const std::string& message) = 0;
};

// Throws Exception when the toolkit cannot start, for example with no display.
std::unique_ptr<Toolkit> OpenToolkit();

// The form description compiled into the program for a form class.
// Throws Exception when there is none.
std::string LoadFormResource(std::string_view className);

} // namespace ui::backend
