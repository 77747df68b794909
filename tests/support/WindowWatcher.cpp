/*
 * Times window maps and unmaps on one X connection by turning the root window's event stream into
 * answers to timed waits. The waits all pull events through Next, which pairs each with readAt_,
 * the moment its batch was read from the socket. Title and transient lookups are round trips that
 * can read further events, so NoteRoundTrip may refresh that moment afterwards. A wait discards
 * what it does not match, so a map passed over by one call cannot be found by a later one.
 */
#include "WindowWatcher.h"

#include "XWindows.h"

#include <X11/Xatom.h>

#include <poll.h>

#include <map>

namespace e2e {

WindowWatcher::WindowWatcher(const std::string& displayName)
    : display_(OpenDisplay(displayName)), root_(DefaultRootWindow(display_)),
      netWmName_(XInternAtom(display_, "_NET_WM_NAME", False))
{
    XSelectInput(display_, root_, SubstructureNotifyMask);
    // Returns only once the server has handled the selection, so a window mapped after
    // construction is reported.
    XSync(display_, False);
}

WindowWatcher::~WindowWatcher()
{
    XCloseDisplay(display_);
}

bool WindowWatcher::Next(XEvent& event, Clock::time_point& at, Clock::time_point deadline)
{
    for (;;) {
        // Queued events are handed out even when the deadline has passed; time is checked only
        // once the queue is empty.
        if (XQLength(display_) > 0) {
            XNextEvent(display_, &event);
            at = readAt_;
            return true;
        }
        // Flushing reads what has come in too (Xlib on XCB does), and what
        // it read came in at about this moment, not at the last poll's.
        XFlush(display_);
        if (XQLength(display_) > 0) {
            readAt_ = Clock::now();
            continue;
        }
        // Rounded up, since poll takes whole milliseconds: with 0.3 ms left it waits 1 ms, where
        // truncation would give 0 and end the wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd ready{ConnectionNumber(display_), POLLIN, 0};
        // A timeout or an interrupted poll just loops, and the time left is worked out afresh.
        if (poll(&ready, 1, static_cast<int>(left)) > 0) {
            readAt_ = Clock::now();
            XEventsQueued(display_, QueuedAfterReading);
        }
    }
}

// An event read while we waited for a reply came in some time before the
// reply; the moment after it is the earliest we can vouch for.
void WindowWatcher::NoteRoundTrip(int queuedBefore)
{
    // If events were already queued, the old time stays, because those are handed out first.
    if (queuedBefore == 0 && XQLength(display_) > 0)
        readAt_ = Clock::now();
}

// The title a window manager would show: _NET_WM_NAME, else WM_NAME.
std::string WindowWatcher::Title(Window window)
{
    if (std::optional<std::string> title = StringProperty(display_, window, "_NET_WM_NAME"))
        return *title;
    return StringProperty(display_, window, "WM_NAME").value_or("");
}

std::optional<Mapped> WindowWatcher::WaitForTitled(const std::string& title, Clock::time_point deadline)
{
    // Windows mapped under another title, with their map times, kept until a title change matches.
    std::map<Window, Clock::time_point> untitled;
    XEvent event;
    Clock::time_point at;
    while (Next(event, at, deadline)) {
        if (event.type == MapNotify && event.xmap.event == root_ && !event.xmap.override_redirect) {
            const Window window = event.xmap.window;
            const int queued = XQLength(display_);
            // Watched before the first look, so a title set in between is not missed.
            XSelectInput(display_, window, PropertyChangeMask);
            const std::string now = Title(window);
            NoteRoundTrip(queued);
            if (now == title)
                return Mapped{window, at};
            // Next copied this time out before the title lookup, so a refreshed readAt_ does not
            // alter it.
            untitled[window] = at;
        } else if (event.type == PropertyNotify && untitled.count(event.xproperty.window) &&
                   (event.xproperty.atom == netWmName_ || event.xproperty.atom == XA_WM_NAME)) {
            const int queued = XQLength(display_);
            const std::string now = Title(event.xproperty.window);
            NoteRoundTrip(queued);
            if (now == title)
                return Mapped{event.xproperty.window, untitled[event.xproperty.window]};
        } else if (event.type == UnmapNotify && event.xunmap.event == root_) {
            // A window mapped again later is timed from its new map.
            untitled.erase(event.xunmap.window);
        }
    }
    return std::nullopt;
}

std::optional<Mapped> WindowWatcher::WaitForTransient(Window owner, Clock::time_point deadline)
{
    XEvent event;
    Clock::time_point at;
    while (Next(event, at, deadline)) {
        if (event.type == MapNotify && event.xmap.event == root_ && !event.xmap.override_redirect &&
            event.xmap.window != owner) {
            const int queued = XQLength(display_);
            const Window transientFor = TransientFor(display_, event.xmap.window);
            NoteRoundTrip(queued);
            if (transientFor == owner)
                return Mapped{event.xmap.window, at};
        }
    }
    return std::nullopt;
}

bool WindowWatcher::WaitForUnmapped(Window window, Clock::time_point deadline)
{
    XEvent event;
    Clock::time_point at;
    while (Next(event, at, deadline)) {
        if ((event.type == UnmapNotify && event.xunmap.window == window) ||
            (event.type == DestroyNotify && event.xdestroywindow.window == window))
            return true;
    }
    return false;
}

void WindowWatcher::Idle(Clock::time_point until)
{
    // Brings in events the server has already sent, so the loop drops them even if the given time
    // is past.
    XSync(display_, False);
    XEvent event;
    Clock::time_point at;
    while (Next(event, at, until)) {
    }
}

} // namespace e2e
