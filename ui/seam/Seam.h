#pragma once

// The seam between the portable component layer and one window toolkit.
// Each back end implements these classes and the two free functions; the
// build picks the back end. Back ends call the *Events interfaces from
// native events; those calls never throw. This folder is a room of its own:
// the core and every back end include it, and it includes nothing of
// either, so a back end sees this header, the plain value types beside it
// and its toolkit's headers, nothing else of the layer.

#include "ui/seam/Exception.h"
#include "ui/seam/Geometry.h"
#include "ui/seam/Graphics.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace ui::backend {

// A window as the platform knows it, opaque to the portable side: on
// Windows the HWND's value, elsewhere whatever the back end chooses.
// 0 is no window.
using WindowId = std::uintptr_t;

// A peer stands for one native object, which it owns: it is never copied
// (a copy would free the native object twice) nor moved.
class Peer {
public:
    Peer() = default;
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

protected:
    ~Peer() = default;
};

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
    // A native callback of this window caught `error`, which the form
    // reports; the back end passes std::current_exception() from its catch.
    virtual void NativeFailed(std::exception_ptr error) noexcept = 0;

protected:
    ~FormEvents() = default;
};

// What every native control on a form has. A control takes its font and
// colours from the form it is on.
class ControlPeer : private Peer {
public:
    virtual ~ControlPeer() = default;
    // In the form's units.
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetFocus() = 0;
};

// A top-level window. It keeps one list of the controls made on it, in the
// order they were made, which is the tab order.
class FormPeer : private Peer {
public:
    virtual ~FormPeer() = default;
    virtual WindowId Id() const = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetClientSize(TSize size) = 0;
    virtual void SetColor(TColor color) = 0;
    // `pixelsPerInch` is the resolution the font's pixel height was designed at.
    virtual void SetFont(const TFont& font, int pixelsPerInch) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

// One maker per control class, each defined by the back end beside its
// peer; `form` is a window of that back end. A control class of the layer
// adds its own here.
std::unique_ptr<ControlPeer> CreateButtonPeer(FormPeer& form, ButtonEvents& events);

struct FormOptions {
    // The window carries its own taskbar button rather than sharing one.
    bool ownTaskbarButton = true;
};

// The toolkit session, open from Initialize until the application object goes.
class Toolkit : private Peer {
public:
    virtual ~Toolkit() = default;
    virtual std::unique_ptr<FormPeer> CreateForm(FormEvents& events, const FormOptions& options) = 0;
    // Dispatches events until Quit is called.
    virtual void Run() = 0;
    virtual void Quit() = 0;
    // A modal box with `text`, the title `caption` (empty: an empty title
    // bar) and one OK button, owned by the window `owner` (0: no owner).
    // Returns when the user dismisses it; false when `owner` is not a
    // window of this toolkit, and then no box is shown.
    virtual bool ShowMessage(WindowId owner, const std::string& text, const std::string& caption) = 0;
    // The platform's standard error box, modal to the whole application.
    virtual void ShowError(const std::string& title, const std::string& message) = 0;
};

// Throws Exception when the toolkit cannot start, for example with no display.
std::unique_ptr<Toolkit> OpenToolkit();

// The form description compiled into the program for a form class.
// Throws Exception when there is none.
std::string LoadFormResource(std::string_view className);

} // namespace ui::backend
