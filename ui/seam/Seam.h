#pragma once

// The seam between the portable component layer and one window toolkit.
// Each back end implements these classes and the free functions below; the
// build picks the back end. This folder is a room of its own: the core and
// every back end include it, and it includes nothing of either, so a back
// end sees this header, the plain value types beside it and its toolkit's
// headers, nothing else of the layer.
//
// THE CONTRACT. Every back end keeps it; where they could differ, this says
// which answer is right, and where Windows' own behaviour could serve as the
// reference, it is followed. The conformance suite (tests/conformance)
// checks it on every back end through the native toolkit.
//
// Units. Positions and sizes are in the form's units: pixels at the form's
// resolution, the `pixelsPerInch` of FormPeer::SetFont (96 until it is
// called). A back end maps them to the platform's pixels by
// `value * platform / design`, rounded to the nearest and halves away from
// zero as MulDiv does; a rectangle maps by its edges. A platform whose
// pixels are logical (Qt's, CSS's) counts 96 of them to the inch.
//
// Fonts (TFont, Graphics.h). A height below zero is the character height:
// the em, the cell without its internal leading, in pixels at the form's
// resolution; above zero it is the cell height, internal leading included;
// 0 is the platform's default height. Each maps to the platform's pixels
// as positions do. The name is the family; a platform that lacks it uses
// its own substitute. Bold, italic, underline and strike-out each reach the
// native font.
//
// Colours (TColor, Graphics.h). 0x00BBGGRR is that colour. A system colour
// (high byte 0xFF) is the platform's colour of the role that Windows gives
// the index (COLOR_BTNFACE for 15, COLOR_WINDOWTEXT for 8, ...); an index
// Windows does not define (25, or above COLOR_MENUBAR, 30) is black, as
// GetSysColor answers for one. The form reader passes no other value.
//
// Texts. Every std::string that crosses the seam (captions, a box's text and
// title, an error's message) is in Windows-1252, the ANSI code page of a
// Western Windows and what MessageBoxA shows there: the form description's
// #nnn codes are bytes, and 0x80 to 0x9F are the code page's letters and
// signs (0x80 is the euro sign), the five it leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) the control characters of the same value, as Windows
// converts them. A back end converts with the functions of Text.h, and a
// text it hands back (an error's message) it converts there too; a
// character the code page lacks becomes '?'.
//
// When changes reach the window. A peer applies each call at once: the
// native window shows it when the call returns (as far as the platform lets
// a program read its own window back), before and after the window is first
// shown alike. A control's state comes whole (ControlPeer::Apply): the layer
// passes it when the peer is made and again after every change, and the
// peer changes only what differs from the state it applied last. The
// window's position is the platform's to choose.
//
// Events. Back ends call the *Events interfaces from native events; only
// NativeResized may also come from inside a call of the layer's
// (SetClientSize, where the platform reports the new size at once). Those
// calls never throw. A native callback that catches an exception hands it to
// FormEvents::NativeFailed; none unwinds through the platform's frames.
//
// Lifetimes. The layer frees a control's peer before the control's events
// object ends (a peer may call its events until its destructor returns), and
// every control peer of a window before the window's form peer; the form's
// events object outlives its form peer, and every form peer goes before the
// toolkit. A peer owns its native object and frees it in its destructor.
//
// Errors. A back end reports a failure by throwing Exception (Exception.h),
// where a call below says it may; the core shows it with ShowException.

#include "ui/seam/Exception.h"
#include "ui/seam/Geometry.h"
#include "ui/seam/Graphics.h"
#include "ui/seam/Text.h"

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
    // The user pressed the button: a click, Space, or Enter on it.
    virtual void NativeClicked() noexcept = 0;

protected:
    ~ButtonEvents() = default;
};

class FormEvents {
public:
    // The window's client area changed size (the user, the window manager,
    // or SetClientSize once the platform has applied it); `client` is in
    // the form's own units.
    virtual void NativeResized(TSize client) noexcept = 0;
    // The user asked to close the window (title bar, system menu, Alt+F4).
    virtual void NativeCloseRequested() noexcept = 0;
    // A native callback of this window caught `error`, which the form
    // reports; the back end passes std::current_exception() from its catch.
    virtual void NativeFailed(std::exception_ptr error) noexcept = 0;

protected:
    ~FormEvents() = default;
};

// What the layer sets on a native control, as one value. A control takes
// its font and colours from the form it is on.
struct ControlState {
    // In the form's units, relative to the window's client area.
    TRect bounds;
    // The text on the control; '&' is shown as it is.
    std::string caption;

    bool operator==(const ControlState&) const = default;
};

// One Apply as a peer sees it: the state to show and the state it showed
// before, none on the first call. A peer asks, field by field, what to change.
struct ControlChange {
    const ControlState& now;
    const ControlState* before = nullptr;

    // The field differs from what the peer showed, or it showed nothing yet.
    template <class Field> bool Changed(Field ControlState::*field) const
    {
        return !before || before->*field != now.*field;
    }
};

// What every native control on a form has.
class ControlPeer : private Peer {
public:
    virtual ~ControlPeer() = default;
    // Makes the native control show `state`: the first call sets it all,
    // later ones what differs from the state applied before.
    virtual void Apply(const ControlState& state) = 0;
    // Gives the control the keyboard focus within its window.
    virtual void SetFocus() = 0;
};

// A top-level window. It keeps one list of the controls made on it, in the
// order they were made, which is the tab order.
class FormPeer : private Peer {
public:
    virtual ~FormPeer() = default;
    // Makes the native window now, on a platform where the peer makes it
    // later than itself (at Show, or here); the layer calls it before it
    // hands the window's id to the program. Does nothing where the window
    // exists with its peer, or exists already. Throws Exception when the
    // platform refuses the window.
    virtual void MakeWindow() {}
    // The native window's id: 0 until it exists (see MakeWindow), then the
    // same for the peer's whole life. A query: it never throws and never
    // makes the window.
    virtual WindowId Id() const noexcept = 0;
    // The title bar's text (empty: an empty title, not the program's name).
    virtual void SetCaption(const std::string& caption) = 0;
    // The client area's size, in the form's units.
    virtual void SetClientSize(TSize size) = 0;
    // The background of the client area.
    virtual void SetColor(TColor color) = 0;
    // The font of the window's controls, with its colour as their text's.
    // `pixelsPerInch` is the form's resolution: the one its font heights and
    // its units were designed at.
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
    // bar) and one OK button. Its owner:
    // - 0: no owner; the box stands alone, and no window is disabled;
    // - the Id of a form peer of this toolkit that still exists: the box is
    //   owned by that window, which takes no input until the box goes;
    // - anything else (no window, another program's window, a window of
    //   this program already freed): refused. No box is shown and the call
    //   returns false at once, as user32's MessageBoxA returns 0 for an
    //   invalid owner.
    // Returns true once the user dismisses the box: by its OK button, Enter,
    // Space, Esc, or its title bar's close button.
    virtual bool ShowMessage(WindowId owner, const std::string& text, const std::string& caption) = 0;
    // The platform's standard error box, modal to the whole application.
    // Called while another error box is up (an error while an error is being
    // shown), it shows its box too; it never throws for that reason.
    virtual void ShowError(const std::string& title, const std::string& message) = 0;
};

// Throws Exception when the toolkit cannot start, for example with no display.
std::unique_ptr<Toolkit> OpenToolkit();

// The form description compiled into the program for a form class.
// Throws Exception when there is none.
std::string LoadFormResource(std::string_view className);

} // namespace ui::backend
