#pragma once

// Message boxes and standard controls as the driver reads and works them.

#include "tests/e2e/windows/WindowsDesktop.h"
#include "tests/support/MainFormWin32.h"
#include "tests/support/Report.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace driver {

// A message box's text: a static control that shows text, which a screen
// reader reads as static text.
inline constexpr main_form::Win32Kind kBoxText{
    .windowClass = "Static",
    .styleMask = SS_TYPEMASK,
    .styles = {SS_LEFT, SS_CENTER, SS_RIGHT, SS_SIMPLE, SS_LEFTNOWORDWRAP},
    .styleCount = 5,
    .role = ROLE_SYSTEM_STATICTEXT,
    .roleName = "ROLE_SYSTEM_STATICTEXT",
    .defaultWhenFocused = false,
};

// Whether `window` is of `kind`'s window class and one of its styles.
bool IsOfKind(HWND window, const main_form::Win32Kind& kind);

// That `window` has the accessible role of its kind, `kind` (a kind of the
// main form's controls from the tests' picture, or kBoxText). Windows'
// oleacc gives the standard controls their roles by class. Wine's (8.0)
// gives every window the generic client role; there the class and style
// that Windows maps to the role stand in for it, and the line says so.
void CheckRole(Report& report, const AccessibleInfo& info, HWND window, const main_form::Win32Kind& kind,
               const std::string& label);

struct BoxContents {
    std::string title;
    std::vector<std::string> texts;   // of the visible static controls that hold text
    std::vector<std::string> buttons; // captions of the visible buttons
    bool icon = false;                // a visible icon static that shows an icon
};

BoxContents ReadBox(HWND box);

bool HasText(const BoxContents& box, const std::function<bool(const std::string&)>& match);

std::string Quoted(const std::vector<std::string>& items);

// TitleBarClose: the command the close button of its title bar sends
// (the window manager draws the button, so it is sent to the box as that
// button sends it).
enum class Dismiss { ClickOk, Enter, Space, Escape, TitleBarClose };

const char* Name(Dismiss how);

void DismissBox(HWND box, Dismiss how);

} // namespace driver
