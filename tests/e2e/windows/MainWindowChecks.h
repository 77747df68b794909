#pragma once

// The main window worked end to end: its layout, focus, text, colours,
// accessibility, the box behind Sort array, the keyboard, resizing and
// every way of ending the program.

#include "tests/support/MainForm.h"
#include "tests/support/Report.h"

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>

namespace driver {

// The controls in z and tab order, and the buttons among them.
constexpr std::size_t kControlCount = main_form::kControls.size();
constexpr std::size_t kOk = main_form::IndexOf("btnOk");
constexpr std::size_t kCancel = main_form::IndexOf("btnCancel");
constexpr std::size_t kSortArray = main_form::IndexOf("btnSoftArray");

inline std::string CaptionOf(std::size_t control)
{
    return std::string(main_form::kControls[control].caption);
}

struct ResizeStep {
    SIZE client;
    // Pixels a button may sit off its place: none where the size is a whole
    // number of the form's units, one where it is not.
    int slack;
};

// The window and its controls at one screen resolution, in device pixels
// (left, top, right, bottom in the client area), and the sizes it is
// resized to, the last its own.
struct Layout {
    int dpi;
    SIZE client;
    std::array<RECT, kControlCount> controls;
    std::array<ResizeStep, 4> resizes;
};

constexpr Layout LayoutAt(int dpi, const std::array<ResizeStep, 3>& resizes)
{
    const main_form::AtDpi& at = main_form::At(dpi);
    Layout layout{dpi, {at.clientWidth, at.clientHeight}, {}, {}};
    for (std::size_t i = 0; i < kControlCount; ++i)
        layout.controls[i] = {at.controls[i].left, at.controls[i].top, at.controls[i].right, at.controls[i].bottom};
    for (std::size_t i = 0; i < resizes.size(); ++i)
        layout.resizes[i] = resizes[i];
    layout.resizes.back() = {layout.client, 0};
    return layout;
}

constexpr Layout kLayouts[] = {
    LayoutAt(96, {{{{914, 764}, 0}, {{600, 500}, 0}, {{801, 667}, 0}}}),
    LayoutAt(144, {{{{1371, 1146}, 0}, {{900, 750}, 0}, {{1000, 800}, 1}}}),
};

// Every check, at the resolution the form is designed at.
void DesignResolutionRuns(Report& report, const std::string& program, const Layout& layout);

// The main window's checks on a program installed elsewhere.
void InstalledProgramRun(Report& report, const std::string& program, const Layout& layout);

// Size, placement and text at a higher resolution, where every one of them
// must scale.
void ScaledRun(Report& report, const std::string& program, const Layout& layout);

} // namespace driver
