#pragma once

// What the conformance runner needs of one back end: user actions made
// natively, and what the native toolkit shows, read back from the toolkit
// itself (the Qt widget, the X server, the compositor, the Win32 window,
// the DOM), never from the peer's own copy of what it was told. One driver
// per back end; the case table and the runner are the same for all.
//
// Windows are named by the id the layer's form gives (TForm::Handle(), the
// seam's WindowId); controls by their index in the window's tab order.
// Sizes, rectangles and font heights are in pixels at 96 to the inch: the
// platform's logical pixels (Qt's, CSS's), or a Win32 window's device pixels
// scaled by 96 / its resolution, as MulDiv rounds.
//
// A driver that cannot observe or do what a case asks throws NotApplicable;
// the runner then reports the case as not applicable on that back end,
// never as passed.

#include "ui/seam/Geometry.h"
#include "ui/seam/Seam.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace conformance {

using ui::backend::WindowId;

struct NotApplicable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 0xRRGGBB, as a screen shows it.
using Rgb = std::uint32_t;

struct FontSeen {
    std::string family;
    // The em (character height) and the cell (em plus internal leading).
    int emHeight = 0;
    int cellHeight = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct ControlSeen {
    // The control's text as the platform shows it, in UTF-8.
    std::string text;
    // In the window's client area.
    ui::TRect bounds;
    bool focused = false;
};

struct BoxSeen {
    std::string text;  // UTF-8
    std::string title; // UTF-8; what the title bar shows
    // The window the box belongs to (the id the layer gave it); 0: none.
    WindowId owner = 0;
    // The owner takes no input while the box is up.
    bool ownerDisabled = false;
    // Another window of the program takes no input while the box is up;
    // empty where the driver cannot tell.
    std::optional<bool> othersDisabled;
};

enum class Key { Space, Enter, Escape, Tab };

// How the user dismisses a box.
enum class Dismissal { OkButton, Enter, Escape, TitleBarClose };

class Driver {
public:
    virtual ~Driver() = default;

    // The back end as the runner's table names it ("fake", "qt-xcb", ...).
    virtual std::string Name() const = 0;

    // Lets the platform deliver what is pending (the window manager's
    // answers, input just made); the runner calls it between tries of a
    // check that has not held yet, for at most Patience() in all.
    virtual void Settle() = 0;
    // As long as a real display server may take to answer on a loaded
    // machine (the first window of a session, mapped by the window manager
    // while other lanes run, once took more than 5 s); a check that holds
    // returns at once, so only a failure waits this long.
    virtual std::chrono::milliseconds Patience() const { return std::chrono::seconds(15); }

    // What the platform shows of window `window`.
    virtual std::string Title(WindowId window) = 0; // UTF-8
    virtual ui::TSize ClientSize(WindowId window) = 0;
    virtual bool Visible(WindowId window) = 0;
    virtual Rgb Background(WindowId window) = 0;
    // The window's controls, in tab order.
    virtual std::vector<ControlSeen> Controls(WindowId window) = 0;
    virtual FontSeen ControlFont(WindowId window, int control) = 0;
    // The platform's own colour for Windows' system colour `index`
    // (COLOR_BTNFACE, ...), read from the platform (its palette, its system
    // colours, its style sheet), for the cases that check a system colour.
    virtual Rgb PlatformColor(int index) = 0;

    // The user's actions.
    virtual void Click(WindowId window, int control) = 0;
    // A key pressed in the window, to the control with the focus.
    virtual void Press(WindowId window, Key key) = 0;
    // The user drags the window's frame to a client area of `client`.
    virtual void Resize(WindowId window, ui::TSize client) = 0;
    // The title bar's close button.
    virtual void CloseFromTitleBar(WindowId window) = 0;

    // Boxes. The next box shown (while the runner calls MessageBoxA or an
    // error is reported) is read and handed to `seen` once it is up, and
    // then dismissed as `how` says; `seen` may itself show another box
    // (with a watch of its own), which the platform shows over the first.
    // Disarm forgets the watches that no box met.
    virtual void WatchNextBox(Dismissal how, std::function<void(const BoxSeen&)> seen) = 0;
    virtual void Disarm() = 0;

    // A window of another program, or 0 where the platform has none to
    // give; a box must refuse it as an owner.
    virtual WindowId ForeignWindow() { return 0; }
};

} // namespace conformance
