#pragma once

#include "Child.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>

struct xdo;

namespace bench {

// A window that was mapped, and when its MapNotify reached us.
struct Mapped {
    Window window = None;
    Clock::time_point at;
};

struct Point {
    int x = 0;
    int y = 0;
};

// The benchmark's own connection to the X server.
//
// It listens with SubstructureNotifyMask on the root window, chosen over
// polling XGetWindowAttributes for IsViewable: the server sends MapNotify
// the moment it maps a child of the root, so the time is read as soon as
// poll() wakes on the connection, with no polling period added, and a
// window created before we could look it up by name is still seen. No
// window manager runs, so a program's top-level window is a child of the
// root (nothing reparents it) and, being mapped there, is viewable at once;
// a manager would also add its own latency to every map.
class WindowWatcher {
public:
    // Throws std::runtime_error when the display cannot be opened.
    explicit WindowWatcher(const std::string& displayName);
    ~WindowWatcher();
    WindowWatcher(const WindowWatcher&) = delete;
    WindowWatcher& operator=(const WindowWatcher&) = delete;

    // The first top-level window titled `title` mapped from now on. A
    // window titled only after it was mapped counts from its map.
    std::optional<Mapped> WaitForTitled(const std::string& title, Clock::time_point deadline);
    // The first top-level window mapped from now on that is transient for
    // `owner`: a program's modal box.
    std::optional<Mapped> WaitForTransient(Window owner, Clock::time_point deadline);
    bool WaitForUnmapped(Window window, Clock::time_point deadline);
    // Reads and drops events until `until`.
    void Idle(Clock::time_point until);

    // The root position of a window's client area of `width` x `height`,
    // allowing for a frame the program draws itself.
    std::optional<Point> ClientOrigin(Window window, int width, int height);
    // Button 1 at (x, y) on the root through XTest. Buttons act on release,
    // so the click counts from just before the release is sent.
    Clock::time_point Click(Point at);
    // What a title bar's close button makes a window manager send.
    void RequestClose(Window window);

private:
    // The next event, and when it was read from the connection.
    bool Next(XEvent& event, Clock::time_point& at, Clock::time_point deadline);
    std::string Title(Window window);
    Window TransientFor(Window window);
    void NoteRoundTrip(int queuedBefore);

    Display* display_ = nullptr;
    xdo* xdo_ = nullptr;
    Window root_ = None;
    Atom netWmName_ = None;
    Atom wmProtocols_ = None;
    Atom wmDeleteWindow_ = None;
    Clock::time_point readAt_;
};

} // namespace bench
