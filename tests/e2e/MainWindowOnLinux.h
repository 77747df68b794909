#pragma once

// What the Linux desktop lanes, X11 and Wayland, expect of the program's
// main window, and the ways a person ends the program there.

#include "tests/support/MainForm.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

inline const std::string kCaption(main_form::kForm.caption);
constexpr int kClientWidth = main_form::kForm.clientWidth;
constexpr int kClientHeight = main_form::kForm.clientHeight;

// The buttons by their names in the form description, which says where
// they are (tests/support/FormLayout.h).
constexpr char kOk[] = "btnOk";
constexpr char kCancel[] = "btnCancel";
constexpr char kSortArray[] = "btnSoftArray";

// A key typed on the main window, and the button that is to have the focus
// when it is typed (nullptr: the key is the window's, not a button's). A
// test checks the focus first: a key pressed on another button than meant
// would otherwise go unseen.
struct Keystroke {
    const char* key;
    const char* focused;
};

// The keys that take the focus from where the window opens with it to the
// control `target` by Tab (`forward`) or Shift+Tab, in the tab order of the
// controls that take it, then `key` on `target`.
inline std::vector<Keystroke> WalkThenPress(const char* target, bool forward, const char* key)
{
    const std::vector<std::size_t> walk =
        main_form::FocusWalk(main_form::FirstFocus(), main_form::IndexOf(target), forward);
    std::vector<Keystroke> keys;
    for (std::size_t n = 0; n + 1 < walk.size(); ++n)
        keys.push_back({forward ? "Tab" : "shift+Tab", main_form::kControls[walk[n]].name.data()});
    keys.push_back({key, target});
    return keys;
}

// The control that shows the keyboard focus: Qt's style draws the frame of
// the focused button in the highlight colour, a blue (0x26709E), and the
// others' grey (0xABABAB), and a person tells the focused button by it. The
// frame is looked at on the button's left edge, half way down, in a window
// of the described size at the density it was described for.
struct FramePoint {
    int x;
    int y;
};

inline FramePoint FocusFramePoint(const main_form::Control& control)
{
    return {control.left + control.width * control.kind.focusFrameX / 100,
            control.top + control.height * control.kind.focusFrameY / 100};
}

inline bool IsFocusFrame(unsigned long rgb)
{
    const int red = static_cast<int>((rgb >> 16) & 0xFF);
    const int blue = static_cast<int>(rgb & 0xFF);
    return blue > red + 60;
}

// Neither desktop tells where Qt drew the box's only button: it sits in the
// middle of the box's bottom edge, 11 px up, about 80 x 24. Aim at its middle.
constexpr int kBoxButtonFromBottom = 11 + 12;

struct Ending {
    const char* name;
    enum How { Click, Keys, DesktopClose } how;
    const char* button;          // Click: the button's name
    std::vector<Keystroke> keys; // Keys: typed one after another
};

inline std::ostream& operator<<(std::ostream& out, const Ending& ending)
{
    return out << ending.name;
}

// The ways every desktop offers: each button clicked, the keys on the
// focused one, and the close that a title bar or a taskbar asks for.
inline std::vector<Ending> DesktopEndings()
{
    return {
        {"ClickOk", Ending::Click, kOk, {}},
        {"ClickCancel", Ending::Click, kCancel, {}},
        // OK has the focus at the start.
        {"SpaceOnOk", Ending::Keys, nullptr, WalkThenPress(kOk, true, "space")},
        {"EnterOnCancel", Ending::Keys, nullptr, WalkThenPress(kCancel, true, "Return")},
        {"DesktopClose", Ending::DesktopClose, nullptr, {}},
    };
}

inline std::string EndingName(const ::testing::TestParamInfo<Ending>& info)
{
    return info.param.name;
}

} // namespace e2e
