/*
 * Talks to an X server over one Xlib connection, which libxdo borrows for searching windows,
 * typing, resizing and moving the pointer. Since both libraries write to that connection, their
 * requests reach the server in the order the methods make them. Reading methods turn a missing
 * window or property into an empty result, while sending methods end with a flush or a sync where
 * the caller depends on the request having left. Two pairs depend on order: the constructor
 * selects the root window's events before Ping() can see an answer, and a button press lands
 * wherever the pointer was last moved.
 */
#include "Desktop.h"

#include "ChildProcess.h"
#include "Poll.h"
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>
#include <wchar.h>

extern "C" {
#include <xdo.h>
}

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <stdexcept>

namespace e2e {
namespace {

// Both delays are in microseconds, so 12000 is 12 ms.
constexpr useconds_t kKeyDelay = 12000;   // between the keys of a chord, as xdotool types
constexpr useconds_t kClickDelay = 12000; // between press and release, as xdotool clicks

// Holds the server for the length of a scope, so that other clients' requests wait and the window
// tree stays as it is. Keep the scope short: every other program on the display stalls meanwhile.
class ServerGrab {
public:
    explicit ServerGrab(Display* display) : display_(display) { XGrabServer(display_); }
    ~ServerGrab()
    {
        XUngrabServer(display_);
        // The ungrab is only buffered by Xlib. Without the flush the other clients would stay
        // blocked until this connection next sent something.
        XFlush(display_);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

private:
    // Borrowed from the caller, and must stay open until the grab ends.
    Display* display_;
};

// A ClientMessage of 32-bit items about `window`.
XEvent ClientMessageEvent(Window window, Atom type, std::initializer_list<long> items)
{
    // At most five items: data.l has no room for more. Xlib takes format 32 items as longs,
    // whatever the size of a long.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(items.begin(), items.end(), event.xclient.data.l);
    return event;
}

} // namespace

// False tells libxdo not to close the connection when it is freed, so that stays the job of this
// class. When libxdo refuses, the destructor will not run for the half-made object, hence the
// XCloseDisplay() before the throw.
Desktop::Desktop(std::string displayName) : displayName_(std::move(displayName))
{
    display_ = OpenDisplay(displayName_);
    xdo_ = xdo_new_with_opened_display(display_, displayName_.c_str(), False);
    if (!xdo_) {
        XCloseDisplay(display_);
        throw std::runtime_error("libxdo cannot use display " + displayName_);
    }
    // Answers to pings are sent to the root window, for clients that select
    // either of these there (Qt uses the first).
    XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask | SubstructureNotifyMask);
}

Desktop::~Desktop()
{
    // libxdo goes first, as it still holds the connection that is closed next.
    xdo_free(xdo_);
    XCloseDisplay(display_);
}

std::vector<Window> Desktop::VisibleWindows(pid_t pid, const std::string& titlePattern)
{
    xdo_search_t search{};
    search.pid = pid;
    // No limit on depth: under a window manager the program's windows sit below the manager's
    // frames, not directly below the root.
    search.max_depth = -1;
    search.only_visible = True;
    // A window must meet every condition in searchmask, not just one of them.
    search.require = xdo_search_t::SEARCH_ALL;
    search.searchmask = SEARCH_PID | SEARCH_ONLYVISIBLE;
    if (!titlePattern.empty()) {
        // Points into the caller's string, which outlives the search.
        search.winname = titlePattern.c_str();
        search.searchmask |= SEARCH_NAME;
    }
    Window* found = nullptr;
    unsigned int count = 0;
    {
        // libxdo's search frees memory twice when a window vanishes under
        // it, as the box does when it closes; with the server held, none can.
        const ServerGrab grab(display_);
        xdo_search_windows(xdo_, &search, &found, &count);
    }
    std::vector<Window> windows(found, found + count);
    // libxdo allocates the array with malloc and leaves it to the caller; the vector has its own
    // copy. With nothing found, the pointer is null and the count 0, which both lines accept.
    std::free(found);
    return windows;
}

std::optional<std::string> Desktop::StringProperty(Window window, const char* property)
{
    // The qualification matters: the bare name would find this method, not the free function.
    return e2e::StringProperty(display_, window, property);
}

std::vector<std::string> Desktop::WmClass(Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint))
        return {};
    // Two entries whenever the property exists, instance first, with an empty string for a name
    // that is null, so a caller can index both once the result is not empty.
    std::vector<std::string> names{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

Window Desktop::TransientFor(Window window)
{
    return e2e::TransientFor(display_, window);
}

std::vector<IconImage> Desktop::Icons(Window window)
{
    std::vector<IconImage> icons;
    const std::optional<Property> value = ReadProperty(display_, window, "_NET_WM_ICON", XA_CARDINAL);
    if (!value || value->format != 32)
        return icons;
    // Width, height, then width * height pixels, for each picture; Xlib
    // hands 32-bit items back as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(value->data.get());
    // For the items 2, 1, p, p, 1, 1, p (count 7) the first picture's pixels start at 2 and end at
    // 4, the second's start at 6 and end at 7, where the loop stops. The condition makes sure that
    // both sizes can be read before they are.
    for (unsigned long at = 0; at + 2 <= value->count;) {
        IconImage icon;
        icon.width = static_cast<int>(items[at]);
        icon.height = static_cast<int>(items[at + 1]);
        const unsigned long pixels = static_cast<unsigned long>(icon.width) * static_cast<unsigned long>(icon.height);
        at += 2;
        // A picture without area or with fewer pixels than it promises ends the reading, since the
        // start of the next one cannot be known. The pictures before it are kept.
        if (icon.width <= 0 || icon.height <= 0 || at + pixels > value->count)
            break;
        for (unsigned long i = 0; i < pixels; ++i)
            icon.argb.push_back(static_cast<uint32_t>(items[at + i]));
        at += pixels;
        icons.push_back(std::move(icon));
    }
    return icons;
}

std::vector<std::string> Desktop::AtomNames(Window window, const char* property)
{
    const std::optional<Property> value = ReadProperty(display_, window, property, XA_ATOM);
    std::vector<std::string> names;
    if (!value || value->format != 32)
        return names;
    // Xlib hands 32-bit items back as longs.
    const auto* atoms = reinterpret_cast<const unsigned long*>(value->data.get());
    for (unsigned long i = 0; i < value->count; ++i) {
        std::unique_ptr<char, XFreeDeleter> name(XGetAtomName(display_, atoms[i]));
        // An atom without a name still gets an entry, so the result has as many entries as the
        // property and in the same order.
        names.emplace_back(name ? name.get() : "");
    }
    return names;
}

std::optional<ScreenRect> Desktop::ClientRect(Window window)
{
    XWindowAttributes attributes{};
    // IsViewable asks more than being mapped: every ancestor must be mapped too, so a window in a
    // hidden frame gives nothing.
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = None;
    // The attributes' own x and y are relative to the parent, which may be the manager's frame.
    // Translating the window's origin to the root gives the position on the screen.
    if (!XTranslateCoordinates(display_, window, attributes.root, 0, 0, &x, &y, &child))
        return std::nullopt;
    return ScreenRect{x, y, attributes.width, attributes.height};
}

Window Desktop::FocusedWindow()
{
    Window focused = None;
    // The input focus may be on an inner window that a toolkit keeps for it; this libxdo call
    // climbs from there to the nearest window with a WM_CLASS.
    if (xdo_get_focused_window_sane(xdo_, &focused) != XDO_SUCCESS)
        return None;
    return focused;
}

std::optional<unsigned long> Desktop::Pixel(Window window, int x, int y)
{
    // Fetches one pixel only, so the cost does not grow with the window.
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF; // a 24-bit TrueColor screen
    XDestroyImage(image);
    return pixel;
}

bool Desktop::WindowManagerRunning()
{
    const std::optional<Property> check =
        ReadProperty(display_, DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    // The property can outlive a manager that has ended, so its presence alone proves nothing;
    // hence the second read, from the window it names.
    if (!check || check->format != 32 || check->count != 1)
        return false;
    // The window it names must exist and name itself back once the manager is up.
    const Window wmWindow = *reinterpret_cast<const unsigned long*>(check->data.get());
    const std::optional<Property> self = ReadProperty(display_, wmWindow, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return self && self->format == 32 && self->count == 1 &&
           *reinterpret_cast<const unsigned long*>(self->data.get()) == wmWindow;
}

// Maps a probe window of one pixel again and again until it is framed or time is up. Each round
// waits up to 500 ms, so the whole can run past the timeout: with 1200 ms, rounds may start at
// about 0, 500 and 1000 ms and end at about 1500.
bool Desktop::WindowManagerTakesNewWindows(std::chrono::milliseconds timeout)
{
    const Window root = DefaultRootWindow(display_);
    XSetWindowAttributes attributes{};
    const Window probe =
        XCreateWindow(display_, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
    // Only the manager maps a window of ours once it redirects the root's
    // children; it shows it in a frame of its own.
    const auto framedAndShown = [&] {
        XWindowAttributes seen{};
        Window rootOf = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, probe, &rootOf, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        // Both halves are needed: a new parent shows that the manager took the window in, and
        // IsViewable that it also mapped its frame.
        return parent != root && XGetWindowAttributes(display_, probe, &seen) && seen.map_state == IsViewable;
    };
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool taken = false;
    while (!taken && std::chrono::steady_clock::now() < deadline) {
        XMapWindow(display_, probe);
        XFlush(display_);
        taken = WaitUntil(framedAndShown, std::chrono::milliseconds(500));
    }
    // Reached on success and on timeout alike, so the probe never stays on the screen. The sync
    // makes the server process its removal before the caller looks at windows.
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return taken;
}

bool Desktop::Ping(Window window, std::chrono::milliseconds timeout)
{
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display_, "_NET_WM_PING", False);
    // A fresh number for each ping, so that a late answer to an earlier one that timed out is not
    // taken for this one's.
    const long token = ++pings_; // where the timestamp goes; the answer carries it back
    XEvent event = ClientMessageEvent(window, protocols, {static_cast<long>(ping), token, static_cast<long>(window)});
    if (!XSendEvent(display_, window, False, NoEventMask, &event))
        return false;
    XFlush(display_);
    return WaitUntil(
        [&] {
            bool answered = false;
            // Everything else on the queue is of no interest: drop it.
            while (XPending(display_) > 0) {
                XEvent received;
                XNextEvent(display_, &received);
                answered = answered || (received.type == ClientMessage && received.xclient.message_type == protocols &&
                                        static_cast<Atom>(received.xclient.data.l[0]) == ping &&
                                        received.xclient.data.l[1] == token);
            }
            return answered;
        },
        timeout);
}

void Desktop::Click(Window window, int x, int y)
{
    MovePointer(window, x, y);
    PressButton();
    // Gives the program a press that lasts 12 ms, not a press and release at the same instant.
    usleep(kClickDelay);
    ReleaseButton();
}

void Desktop::MovePointer(Window window, int x, int y)
{
    if (xdo_move_mouse_relative_to_window(xdo_, window, x, y) != XDO_SUCCESS)
        throw std::runtime_error("cannot move the pointer to (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    // Waits for the server to process the motion, so that a press that follows hits the window now
    // under the pointer.
    XSync(display_, False);
}

void Desktop::PressButton()
{
    // CURRENTWINDOW has libxdo inject the button as real input, which goes to whatever is under
    // the pointer. Move the pointer first.
    if (xdo_mouse_down(xdo_, CURRENTWINDOW, Button1) != XDO_SUCCESS)
        throw std::runtime_error("cannot press the pointer's button");
    XSync(display_, False);
}

void Desktop::ReleaseButton()
{
    // Only flushed: a caller timing the release reads the clock just before.
    if (xdo_mouse_up(xdo_, CURRENTWINDOW, Button1) != XDO_SUCCESS)
        throw std::runtime_error("cannot release the pointer's button");
    XFlush(display_);
}

void Desktop::Key(const char* keys)
{
    // Goes in as real input too, so the focus must already be where the keys are meant to go.
    if (xdo_send_keysequence_window(xdo_, CURRENTWINDOW, keys, kKeyDelay) != XDO_SUCCESS)
        throw std::runtime_error(std::string("cannot type ") + keys);
}

void Desktop::Resize(Window window, int width, int height)
{
    // The flags are 0, so sizes are in pixels and not in the window's own size steps. This is a
    // request that a manager may change or carry out later; wait for the new size before relying
    // on it.
    if (xdo_set_window_size(xdo_, window, width, height, 0) != XDO_SUCCESS)
        throw std::runtime_error("cannot resize the window");
}

void Desktop::RequestClose(Window window)
{
    // Source 2: a pager or taskbar, i.e. the user.
    XEvent event = ClientMessageEvent(window, XInternAtom(display_, "_NET_CLOSE_WINDOW", False), {CurrentTime, 2});
    const Window root = DefaultRootWindow(display_);
    // The message names the window but is sent to the root with the two substructure masks, which
    // is where a window manager listens. Success means only that it was sent, not that a manager
    // acted on it.
    if (!XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event))
        throw std::runtime_error("cannot ask the window manager to close the window");
    XFlush(display_);
}

void Desktop::SendDeleteWindow(Window window)
{
    const Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XEvent event = ClientMessageEvent(window, XInternAtom(display_, "WM_PROTOCOLS", False),
                                      {static_cast<long>(deleteWindow), CurrentTime});
    // With no event mask the server delivers the event to the client that created the window,
    // whatever events that client selected.
    if (!XSendEvent(display_, window, False, NoEventMask, &event))
        throw std::runtime_error("cannot send the window WM_DELETE_WINDOW");
    XFlush(display_);
}

void Desktop::Destroy(Window window)
{
    XDestroyWindow(display_, window);
    // Once this returns, the server has processed the destruction, though the program may not have
    // read the news yet.
    XSync(display_, False);
}

bool Desktop::Screenshot(const std::string& path)
{
    ChildProcess import(
        SpawnOptions{{"import", "-window", "root", path}, ChildEnvironment(displayName_), {}, false, -1});
    // No status after 20 seconds counts as failure, and the destructor of ChildProcess then ends
    // the program. WEXITSTATUS means something only after WIFEXITED.
    const std::optional<int> status = import.WaitForExit(std::chrono::seconds(20));
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

} // namespace e2e
