#pragma once

// The main window worked end to end: its layout, focus, text, colours,
// accessibility, the box behind Sort array, the keyboard, resizing and
// every way of ending the program.

#include "tests/support/Report.h"

#include <windows.h>

#include <string>

namespace driver {

// The buttons in z and tab order.
constexpr const char* kCaptions[] = {"OK", "Cancel", "Sort array"};
constexpr int kOk = 0;
constexpr int kCancel = 1;
constexpr int kSortArray = 2;

struct ResizeStep {
    SIZE client;
    // Pixels a button may sit off its place: none where the size is a whole
    // number of the form's units, one where it is not.
    int slack;
};

// The window and its buttons at one screen resolution, in device pixels
// (left, top, right, bottom in the client area). The form is designed at 96
// pixels per inch; at 144 each edge lands at 1.5 times its place, a half
// rounded up as MulDiv rounds it, so OK's right edge keeps exactly 1.5 times
// its margin of 8.
struct Layout {
    int dpi;
    SIZE client;
    RECT buttons[3];
    ResizeStep resizes[4];
};

constexpr Layout kLayouts[] = {
    {96,
     {714, 614},
     {{631, 8, 706, 33}, {631, 39, 706, 64}, {529, 129, 706, 154}},
     {{{914, 764}, 0}, {{600, 500}, 0}, {{801, 667}, 0}, {{714, 614}, 0}}},
    {144,
     {1071, 921},
     {{947, 12, 1059, 50}, {947, 59, 1059, 96}, {794, 194, 1059, 231}},
     {{{1371, 1146}, 0}, {{900, 750}, 0}, {{1000, 800}, 1}, {{1071, 921}, 0}}},
};

// Every check, at the resolution the form is designed at.
void DesignResolutionRuns(Report& report, const std::string& program, const Layout& layout);

// The main window's checks on a program installed elsewhere.
void InstalledProgramRun(Report& report, const std::string& program, const Layout& layout);

// Size, placement and text at a higher resolution, where every one of them
// must scale.
void ScaledRun(Report& report, const std::string& program, const Layout& layout);

} // namespace driver
