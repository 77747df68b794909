/*
 * Times what windows do on an X display and works them with mouse clicks and close requests. The
 * waits loop over Next, which hands out queued events with the time they were read from the
 * connection. A query that waits for a reply can fill the queue as well, so waits that query a
 * window note the queue length first and call NoteRoundTrip afterwards. Clicks travel over
 * libxdo's separate connection. A wait consumes the events it passes over, so waits must be made
 * in the order in which things are expected to happen.
 */
#include "WindowWatcher.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

extern "C" {
#include <xdo.h>
}

#include <poll.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <thread>

namespace bench {
namespace {

// Windows come and go under us; a query about one that has just gone must
// not end the benchmark, as Xlib's default handler would.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

WindowWatcher::WindowWatcher(const std::string& displayName)
{
    // The handler is process-wide, so it covers libxdo's connection too.
    XSetErrorHandler(IgnoreErrors);
    display_ = XOpenDisplay(displayName.c_str());
    if (!display_)
        throw std::runtime_error("cannot open display " + displayName);
    xdo_ = xdo_new(displayName.c_str());
    if (!xdo_)
        throw std::runtime_error("libxdo cannot open display " + displayName);
    root_ = DefaultRootWindow(display_);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    wmDeleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    // The round trip ensures that the server has taken the event selection before the constructor
    // returns, so a program started afterwards cannot map a window unnoticed.
    XSync(display_, False);
}

WindowWatcher::~WindowWatcher()
{
    if (xdo_)
        xdo_free(xdo_);
    if (display_)
        XCloseDisplay(display_);
}

bool WindowWatcher::Next(XEvent& event, Clock::time_point& at, Clock::time_point deadline)
{
    for (;;) {
        // Queued events are handed out even after the deadline; only an empty queue can time out.
        if (XQLength(display_) > 0) {
            XNextEvent(display_, &event);
            at = readAt_;
            return true;
        }
        // poll watches the socket only, so requests still in Xlib's output buffer must go out
        // first, or the wait could be for their effects.
        XFlush(display_);
        // Rounded up: 0.4 ms cut down to 0 would end the wait before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd ready{ConnectionNumber(display_), POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left)) > 0) {
            // Taken before the events are moved into the queue; those read together share this
            // time.
            readAt_ = Clock::now();
            XEventsQueued(display_, QueuedAfterReading);
        }
    }
}

// An event read while we waited for a reply came in some time before the
// reply; the moment after it is the earliest we can vouch for.
void WindowWatcher::NoteRoundTrip(int queuedBefore)
{
    // When events were queued before the query, the old time stays, because those are handed out
    // first and a newer time would make them look late.
    if (queuedBefore == 0 && XQLength(display_) > 0)
        readAt_ = Clock::now();
}

std::string WindowWatcher::Title(Window window)
{
    // The first property that can be read wins, so WM_NAME counts only for a window without a
    // readable _NET_WM_NAME.
    for (Atom property : {netWmName_, static_cast<Atom>(XA_WM_NAME)}) {
        XTextProperty text{};
        if (XGetTextProperty(display_, window, &text, property) && text.value) {
            std::string title(reinterpret_cast<const char*>(text.value), text.nitems);
            XFree(text.value);
            return title;
        }
    }
    return {};
}

Window WindowWatcher::TransientFor(Window window)
{
    Window owner = None;
    if (!XGetTransientForHint(display_, window, &owner))
        return None;
    return owner;
}

std::optional<Mapped> WindowWatcher::WaitForTitled(const std::string& title, Clock::time_point deadline)
{
    // Mapped windows whose title has not matched yet, with their map times. Unmapping removes an
    // entry, so a later title change on a hidden window does not count.
    std::map<Window, Clock::time_point> untitled;
    XEvent event;
    Clock::time_point at;
    while (Next(event, at, deadline)) {
        // Reported through the root, hence a top-level window; override-redirect ones, typically
        // menus and tooltips, are passed over.
        if (event.type == MapNotify && event.xmap.event == root_ && !event.xmap.override_redirect) {
            const Window window = event.xmap.window;
            const int queued = XQLength(display_);
            // Watched before the first look, so a title set in between is not missed.
            XSelectInput(display_, window, PropertyChangeMask);
            const std::string now = Title(window);
            NoteRoundTrip(queued);
            if (now == title)
                return Mapped{window, at};
            untitled[window] = at;
        } else if (event.type == PropertyNotify && untitled.count(event.xproperty.window) &&
                   (event.xproperty.atom == netWmName_ || event.xproperty.atom == XA_WM_NAME)) {
            const int queued = XQLength(display_);
            const std::string now = Title(event.xproperty.window);
            NoteRoundTrip(queued);
            if (now == title)
                return Mapped{event.xproperty.window, untitled[event.xproperty.window]};
        } else if (event.type == UnmapNotify && event.xunmap.event == root_) {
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
            // Read once, when the window is mapped, so a window given the hint later is not found.
            const Window transientFor = TransientFor(event.xmap.window);
            NoteRoundTrip(queued);
            if (transientFor == owner)
                return Mapped{event.xmap.window, at};
        }
    }
    return std::nullopt;
}

// Only events not yet read count: if an earlier wait consumed the window's unmapping, this runs to
// the deadline and returns false.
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
    // Fetches what the server has already sent, so a call with the present moment still empties
    // the queue.
    XSync(display_, False);
    XEvent event;
    Clock::time_point at;
    while (Next(event, at, until)) {
    }
}

std::optional<Point> WindowWatcher::ClientOrigin(Window window, int width, int height)
{
    Window root = None;
    Window child = None;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (!XGetGeometry(display_, window, &root, &x, &y, &w, &h, &border, &depth))
        return std::nullopt;
    int rootX = 0;
    int rootY = 0;
    if (!XTranslateCoordinates(display_, window, root_, 0, 0, &rootX, &rootY, &child))
        return std::nullopt;
    // A frame drawn by the program: equal sides, the rest on top.
    const int side = std::max(0, (static_cast<int>(w) - width) / 2);
    // For a 714 x 614 client area in a 722 x 648 window, side is 4 and top is 648 - 614 - 4 = 30.
    // Without a frame both are 0.
    const int top = std::max(0, static_cast<int>(h) - height - side);
    return Point{rootX + side, rootY + top};
}

Clock::time_point WindowWatcher::Click(Point at)
{
    xdo_move_mouse(xdo_, at.x, at.y, 0);
    // After the sync the server has handled the move; the pause then leaves the program time to
    // react to the pointer before the press.
    XSync(xdo_->xdpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    xdo_mouse_down(xdo_, CURRENTWINDOW, Button1);
    XSync(xdo_->xdpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Whatever reached us before the release says nothing about the box.
    Idle(Clock::now());
    const Clock::time_point released = Clock::now();
    xdo_mouse_up(xdo_, CURRENTWINDOW, Button1);
    // Sends the release without waiting for a reply, so the caller can start watching at once.
    XFlush(xdo_->xdpy);
    return released;
}

void WindowWatcher::RequestClose(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmProtocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(wmDeleteWindow_);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

} // namespace bench
