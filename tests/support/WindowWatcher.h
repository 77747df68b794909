#pragma once

#include "ChildProcess.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace e2e {

// A window that was mapped, and when its MapNotify reached us.
struct Mapped {
    Window window = None;
    Clock::time_point at;
};

// A connection of its own that times when windows are mapped, for the
// benchmarks; the Desktop drives what it watches.
//
// It listens with SubstructureNotifyMask on the root window, chosen over
// polling XGetWindowAttributes for IsViewable: the server sends MapNotify
// the moment it maps a child of the root, so the time is read as soon as
// poll() wakes on the connection, with no polling period added, and a
// window created before we could look it up by name is still seen. It is
// meant for a screen with no window manager (XSession's bare server): there
// a program's top-level window is a child of the root (nothing reparents
// it) and, being mapped there, is viewable at once; a manager would also
// add its own latency to every map.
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

private:
    // The next event, and when it was read from the connection.
    bool Next(XEvent& event, Clock::time_point& at, Clock::time_point deadline);
    std::string Title(Window window);
    void NoteRoundTrip(int queuedBefore);

    Display* display_ = nullptr;
    Window root_ = None;
    Atom netWmName_ = None;
    Clock::time_point readAt_;
};

} // namespace e2e
