#pragma once

// The conformance suite's table: each case a small form description, the
// steps taken on it (what the program asks of the layer, what the user does)
// and what the platform must then show. The expected values come from the
// program's rules and the seam's contract (ui/seam/Seam.h), written here
// once; every back end's driver runs the same table.

#include "Driver.h"

#include "ui/seam/Graphics.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace conformance {

// What the program asks of the layer, on the case's form.
struct Show {};
struct SetCaption {
    std::string text; // Windows-1252, as the program's strings are
};
struct SetClientSize {
    ui::TSize size;
};
struct SetColor {
    ui::TColor color;
};
struct SetFont {
    ui::TFont font;
};
struct SetControlCaption {
    int control;
    std::string text;
};
struct SetControlBounds {
    int control;
    ui::TRect bounds;
};
// A second window of the case's form class, with `caption` and a client
// area of `client` (not the first's: a driver may tell windows by their
// size), shown beside the first until the case ends. A box owned by the
// first leaves it its input, and each window keeps its own caption.
struct ShowAnother {
    std::string caption; // Windows-1252
    ui::TSize client;
};

// The kinds of owner a box can be given.
enum class Owner {
    None,          // 0
    Form,          // the case's form's window
    BadHandle,     // a value that is no window
    FreedWindow,   // the handle of a form that has since been freed
    ForeignWindow, // another program's window (Driver::ForeignWindow)
};

// MessageBoxA(owner, text, title, MB_OK), dismissed by the user as `how`
// says if it is shown. A box is shown (and MessageBoxA returns IDOK) exactly
// when `shown`; a shown box has `text` and `title` (as UTF-8: `textSeen`,
// `titleSeen`), belongs to the owner given, and disables an owning window.
struct ShowBox {
    Owner owner;
    std::string text;
    std::string title;
    Dismissal how;
    bool shown;
    std::string textSeen;
    std::string titleSeen;
};

// The user's actions, through the driver.
struct Click {
    int control;
};
struct Press {
    Key key;
};
struct Resize {
    ui::TSize client;
};
struct CloseFromTitleBar {};

// A handler raised an error while the user did `action`: the error box
// shows `message` (UTF-8) and is dismissed by its OK button. With
// `whileShown`, the program raises a second error, `whileShown`, while the
// first box is up: its box comes too (over the first) and is dismissed
// first.
struct ExpectErrorFrom {
    Click action;
    std::string message;
    std::optional<std::string> whileShown;
};

// What the platform shows.
struct ExpectTitle {
    std::string utf8;
    bool ofAnother = false; // the window of ShowAnother's, not the case's form's
};
struct ExpectClientSize {
    ui::TSize size;
};
struct ExpectVisible {
    bool visible;
};
struct ExpectControl {
    int control;
    std::string utf8;
    ui::TRect bounds;
};
struct ExpectFocus {
    int control;
};
// The OnClick handler of the control ran `count` times in the case so far.
struct ExpectClicks {
    int control;
    int count;
};
// A colour as the screen shows it, or the platform's own colour for a
// system colour index (Driver::PlatformColor).
struct ExpectBackground {
    std::optional<Rgb> rgb;
    std::optional<int> systemIndex;
};
// Heights within `slack` pixels: a font's metrics are whole pixels of a
// scaled outline. Only the heights given are checked.
struct ExpectFont {
    int control;
    std::string family;
    std::optional<int> emHeight;
    std::optional<int> cellHeight;
    int slack = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

using Step =
    std::variant<Show, SetCaption, SetClientSize, SetColor, SetFont, SetControlCaption, SetControlBounds, ShowAnother,
                 ShowBox, Click, Press, Resize, CloseFromTitleBar, ExpectErrorFrom, ExpectTitle, ExpectClientSize,
                 ExpectVisible, ExpectControl, ExpectFocus, ExpectClicks, ExpectBackground, ExpectFont>;

struct Case {
    std::string name;
    // A form of class TCaseForm. Its buttons' OnClick may name Clicked
    // (counted) or Fails (raises Exception("the handler failed")).
    std::string description;
    std::vector<Step> steps;
};

const std::vector<Case>& Cases();

} // namespace conformance
