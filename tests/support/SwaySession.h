#pragma once

#include "ChildProcess.h"
#include "TemporaryDirectory.h"

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e::wayland {

// A rectangle in the compositor's layout (its one output spans 0,0 to
// 1280,1024).
struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(const LayoutRect& other) const
    {
        return other.x >= x && other.y >= y && other.x + other.width <= x + width &&
               other.y + other.height <= y + height;
    }
};

// A window as sway's tree shows it.
struct SwayWindow {
    long id = 0;
    std::string title;
    std::string appId;
    pid_t pid = 0;
    LayoutRect client; // the surface, without the compositor's title bar and border
    LayoutRect frame;  // with them
    bool focused = false;
};

class VirtualPointer;

// sway's window events on a connection of their own: when each window maps.
class WindowEvents {
public:
    explicit WindowEvents(const std::string& ipcSocket);
    ~WindowEvents();
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    // When sway reported a new (mapped) window of `pid`; nothing if none
    // came within `timeout`. Events of other processes are dropped.
    std::optional<std::chrono::steady_clock::time_point> WaitForNewWindow(pid_t pid, std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
};

// A private Wayland desktop for one run of a test program: sway on its
// headless back end, with our configuration only, in a runtime directory of
// its own. Run by root, sway runs as an unprivileged user (it refuses root),
// and so do the programs under test; the tests themselves connect as root.
//
// Input is a person's: a virtual pointer (wlroots' protocol) for clicks,
// and wtype's virtual keyboards for keys. One keyboard is held for the whole
// run, so the seat has a keyboard before any program starts: a program
// started before the seat had one would miss the first key.
class SwaySession {
public:
    // Throws std::runtime_error if sway does not come up.
    SwaySession(const std::string& logDirectory, const std::string& config);
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // The socket's name in the runtime directory, for WAYLAND_DISPLAY.
    const std::string& DisplayName() const { return displayName_; }
    const std::string& RuntimeDirectory() const { return runtimeDir_; }

    // A program's environment: this test program's, less whatever steers
    // Qt (see ChildEnvironment), plus this compositor; no DISPLAY.
    std::vector<std::string> ClientEnvironment() const;
    // `argv` run as the compositor's user; a program given by its path runs
    // from a copy that user can reach, wherever the build is.
    std::vector<std::string> AsClientUser(std::vector<std::string> argv) const;
    // `path` where the compositor's user can read it (see StagedForClient).
    std::string ReadableByClient(const std::string& path) const { return StagedForClient(path); }

    bool Running();
    // Ends the compositor at once, as a crash would.
    void Kill();
    std::unique_ptr<WindowEvents> WatchWindows() const;

    // The mapped windows of process `pid`, in the tree's order.
    std::vector<SwayWindow> Windows(pid_t pid);
    // A sway command ("[pid=12] kill", ...); false if sway refused it.
    bool Command(const std::string& command);

    // Button 1 at `x`, `y` in the layout.
    void Click(int x, int y);
    // The pointer to `x`, `y` from a point beside it, no button: for a
    // caller in the program's own process, which must read the pointer's
    // entering a new window before the click comes (Click's pauses do not
    // let it read meanwhile). Sent again, it is a motion again.
    void MovePointer(int x, int y);
    // One key or chord in libxdo's notation ("Tab", "shift+Tab", "Return"),
    // typed into whichever window has the keyboard focus.
    void Key(const std::string& keys);
    // The output, or the part `area` of it, as a PNG, through grim.
    bool Screenshot(const std::string& path, const std::optional<LayoutRect>& area = std::nullopt);
    // The colour (0xRRGGBB) of the pixel at `x`, `y` in the layout, through
    // grim; none if grim failed.
    std::optional<unsigned long> Pixel(int x, int y);

private:
    std::string Request(unsigned type, const std::string& payload);
    // `path` as the compositor's user can read it: a copy in the session's
    // folder when the tests run as root, `path` itself otherwise.
    std::string StagedForClient(const std::string& path) const;

    TemporaryDirectory directory_; // first: removed last, whatever happens
    std::string runtimeDir_;       // the compositor's XDG_RUNTIME_DIR
    std::string ipcSocket_;
    std::string displayName_;
    std::optional<ChildProcess> compositor_;
    std::unique_ptr<VirtualPointer> pointer_;
    std::optional<ChildProcess> heldKeyboard_;
    mutable std::map<std::string, std::string> staged_; // a path -> its copy for the client user
};

} // namespace e2e::wayland
