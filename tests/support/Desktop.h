#pragma once

#include <X11/Xlib.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xdo;

namespace e2e {

// A window's client area in root coordinates.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(const ScreenRect& other) const
    {
        return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
               other.y + other.height <= y + height;
    }
};

// One picture of a window's icon (_NET_WM_ICON): non-premultiplied ARGB,
// rows top to bottom.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
};

// The tests' own connection to the X server: reads what X knows about the
// program's windows and drives it with the pointer and keyboard through
// libxdo, as a person would. Input failures throw std::runtime_error.
class Desktop {
public:
    // Throws std::runtime_error if the display cannot be opened.
    explicit Desktop(std::string displayName);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    const std::string& DisplayName() const { return displayName_; }

    // Mapped windows of process `pid` whose title matches the extended
    // regular expression `titlePattern` (empty: any title).
    std::vector<Window> VisibleWindows(pid_t pid, const std::string& titlePattern = {});

    // An 8-bit property as bytes; nothing if the window does not have it.
    std::optional<std::string> StringProperty(Window window, const char* property);
    // Instance and class name; empty if the window has no WM_CLASS.
    std::vector<std::string> WmClass(Window window);
    Window TransientFor(Window window);
    // Every picture in the window's _NET_WM_ICON.
    std::vector<IconImage> Icons(Window window);
    std::vector<std::string> AtomNames(Window window, const char* property);
    // Nothing if the window is gone or not mapped.
    std::optional<ScreenRect> ClientRect(Window window);
    Window FocusedWindow();
    bool WindowManagerRunning();
    // Whether the window manager takes in a window mapped now: it frames a
    // window of ours and shows it. A manager that has only just announced
    // itself may still drop the request; the window is mapped again then.
    bool WindowManagerTakesNewWindows(std::chrono::milliseconds timeout);
    // The pixel at client coordinates `x`, `y` as 0xRRGGBB; nothing if the
    // window is gone or the point lies outside it.
    std::optional<unsigned long> Pixel(Window window, int x, int y);

    // Sends `window` the window manager's "are you alive?" (_NET_WM_PING) and
    // waits for the answer. A program answers in turn with its other events,
    // so once it has, it has handled all the input that reached it before.
    bool Ping(Window window, std::chrono::milliseconds timeout);

    // `x`, `y` are in the window's client coordinates; button 1.
    void Click(Window window, int x, int y);
    // A click in its steps, for a caller that times them: each has reached
    // the server when it returns, but for the release, which is only sent.
    void MovePointer(Window window, int x, int y);
    void PressButton();
    void ReleaseButton();
    // One key or chord in libxdo's notation ("Tab", "shift+Tab", "alt+F4"),
    // typed into whichever window has the focus.
    void Key(const char* keys);
    void Resize(Window window, int width, int height);
    // What a taskbar's "Close" does: asks the window manager, which sends the
    // window WM_DELETE_WINDOW.
    void RequestClose(Window window);
    // What a window manager sends on a title bar's close button
    // (WM_DELETE_WINDOW), sent straight to the window: for a screen that no
    // manager runs on.
    void SendDeleteWindow(Window window);
    // What "xdotool windowclose" does: destroys the window from outside,
    // without asking the program (XDestroyWindow).
    void Destroy(Window window);

    // The whole screen as a PNG, through ImageMagick's import.
    bool Screenshot(const std::string& path);

private:
    std::string displayName_;
    Display* display_ = nullptr;
    xdo* xdo_ = nullptr;
    long pings_ = 0;
};

} // namespace e2e
