#pragma once

// What the Linux desktop lanes, X11 and Wayland, expect of the program's
// main window, and the ways a person ends the program there.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace e2e {

constexpr char kCaption[] = "FormMain. Vashtel";
constexpr int kClientWidth = 714;
constexpr int kClientHeight = 614;

// The buttons by their names in the form description, which says where
// they are (tests/support/FormLayout.h).
constexpr char kOk[] = "btnOk";
constexpr char kCancel[] = "btnCancel";
constexpr char kSortArray[] = "btnSoftArray";

// Neither desktop tells where Qt drew the box's only button: it sits in the
// middle of the box's bottom edge, 11 px up, about 80 x 24. Aim at its middle.
constexpr int kBoxButtonFromBottom = 11 + 12;

struct Ending {
    const char* name;
    enum How { Click, Keys, DesktopClose } how;
    const char* button;            // Click: the button's name
    std::vector<const char*> keys; // Keys: typed one after another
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
        {"SpaceOnOk", Ending::Keys, nullptr, {"space"}},
        {"EnterOnCancel", Ending::Keys, nullptr, {"Tab", "Return"}},
        {"DesktopClose", Ending::DesktopClose, nullptr, {}},
    };
}

inline std::string EndingName(const ::testing::TestParamInfo<Ending>& info)
{
    return info.param.name;
}

} // namespace e2e
