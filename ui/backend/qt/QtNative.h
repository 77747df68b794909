#pragma once

// What the program sets on its windows below Qt, on the display server
// itself, where Qt has no way to say it.

class QWindow;

namespace ui::qt {

// The desktop entry the program installs, without ".desktop": the Wayland
// app_id and the X11 window class, by which docks find its launcher and icon.
inline constexpr char kDesktopId[] = "org.sortdemo.SortDemo";

bool OnX11();
bool OnWayland();

// X11: WM_CLASS "sortdemo", kDesktopId. Qt would take the class from the
// application name, which screen readers announce and so stays "SortDemo".
// Call once the native window exists and before it is shown.
void SetWindowClass(QWindow& window);

// Makes the title on the screen empty. Qt gives an untitled window the
// application's name instead; this overrides that on the display server.
// X11: call before the window is shown; Wayland: once it is shown, before
// control returns to the event loop (its first frame).
void ClearShownTitle(QWindow& window);

// X11: sends the requests made so far, such as a map, to the server now
// rather than when the event loop next waits.
void FlushRequests();

} // namespace ui::qt
