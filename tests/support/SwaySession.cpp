/*
 * Runs a headless sway compositor and drives it as a user and a desktop would. State and commands
 * go over sway's IPC socket, the pointer over a Wayland connection of its own, and keys and
 * pictures through short runs of wtype and grim. The constructor's steps build on each other: the
 * folders, the compositor, its first IPC answer, the name of its display, then the pointer and the
 * keyboard that need that name. When the tests run as root, sway is started as an unprivileged
 * user, and files it must read are first copied into the session's folder.
 */
#include "SwaySession.h"

#include "Poll.h"

#include <nlohmann/json.hpp>
#include <wayland-client.h>
#include <wlr-virtual-pointer-unstable-v1-client-protocol.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

namespace e2e::wayland {
namespace {

using namespace std::chrono_literals;

// Applies to each wait separately: once for sway's first answer and once for the keyboard.
constexpr auto kStartTimeout = 15s;
// Also the range that MoveTo() declares for its coordinates, so it must match the configured
// output. On an output 2560 wide, x = 100 out of 1280 would land at 200.
constexpr int kLayoutWidth = 1280; // the output in sway.config
constexpr int kLayoutHeight = 1024;
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT
constexpr auto kClickPause = 30ms;
// The user sway and the programs under test run as when the tests are root.
constexpr uid_t kClientUser = 65534;
constexpr gid_t kClientGroup = 65534;

// Decides whether files are staged, folders handed over and programs wrapped in setpriv; without
// root all of these leave things as they are.
bool Root()
{
    return geteuid() == 0;
}

// sway's IPC: "i3-ipc", the payload's length and the message type, then
// the payload (JSON).
constexpr char kIpcMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
// The numbers of sway's request types, sent in the header of each message.
constexpr unsigned kRunCommand = 0;
constexpr unsigned kGetTree = 4;
constexpr unsigned kGetVersion = 7;
constexpr unsigned kGetInputs = 100;
constexpr unsigned kSubscribe = 2;
// The highest bit marks an event, which sets it apart from the reply to a request.
constexpr uint32_t kWindowEvent = 0x80000003;

// A stream socket may take only part of the data: if 3000 of 5000 bytes go, the loop continues at
// byte 3000 with 2000 left. A call interrupted by a signal is repeated.
void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw std::runtime_error(std::string("sway IPC: write: ") + std::strerror(errno));
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Returns only with exactly `size` bytes, since a stream does not keep message boundaries. A read
// of 0 means that the other end closed, and an error is reported in the same words. A size of 0,
// for an empty payload, reads nothing.
void ReadAll(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw std::runtime_error("sway IPC: the connection closed");
        data += got;
        size -= static_cast<std::size_t>(got);
    }
}

// The caller owns the returned descriptor and must close it. SOCK_CLOEXEC keeps it out of the
// programs the tests start.
int ConnectIpc(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies one byte less than fits, so the zero already there still ends the path.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("sway IPC: cannot connect to " + path);
    }
    return fd;
}

void SendIpc(int fd, unsigned type, const std::string& payload)
{
    std::string message(kIpcMagic, sizeof kIpcMagic);
    // The length counts the payload alone, in the machine's own byte order. For the 10 bytes of
    // ["window"] the message is 6 + 4 + 4 + 10 = 24 bytes.
    const uint32_t header[2] = {static_cast<uint32_t>(payload.size()), type};
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    message += payload;
    WriteAll(fd, message.data(), message.size());
}

// The next message: its type and payload.
std::pair<uint32_t, std::string> ReceiveIpc(int fd)
{
    char header[sizeof kIpcMagic + 2 * sizeof(uint32_t)];
    ReadAll(fd, header, sizeof header);
    uint32_t length = 0;
    uint32_t type = 0;
    // Copied out rather than read through a cast pointer: after the 6 bytes of magic, the numbers
    // at 6 and 10 need not be aligned.
    std::memcpy(&length, header + sizeof kIpcMagic, sizeof length);
    std::memcpy(&type, header + sizeof kIpcMagic + sizeof length, sizeof type);
    std::string payload(length, '\0');
    ReadAll(fd, payload.data(), payload.size());
    return {type, payload};
}

LayoutRect RectOf(const nlohmann::json& rect)
{
    // A member that is missing counts as 0.
    return {rect.value("x", 0), rect.value("y", 0), rect.value("width", 0), rect.value("height", 0)};
}

// Walks the tree depth first and appends each visible node of process `pid`. Outputs, workspaces
// and plain containers do not match but are still descended into, as the windows hang below them.
void CollectWindows(const nlohmann::json& node, pid_t pid, std::vector<SwayWindow>& found)
{
    if (node.contains("pid") && node["pid"].is_number() && node["pid"].get<pid_t>() == pid &&
        node.value("visible", false)) {
        SwayWindow window;
        window.id = node.value("id", 0L);
        // The name can be null in sway's answer, and converting that to a string would throw;
        // hence the check of the type. The same goes for app_id.
        window.title = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
        window.appId = node.contains("app_id") && node["app_id"].is_string() ? node["app_id"].get<std::string>() : "";
        window.pid = pid;
        window.frame = RectOf(node["rect"]);
        const LayoutRect inner = RectOf(node["window_rect"]); // relative to the frame
        // Taken from the frame before the title bar is added to it below. A frame at (100, 50)
        // with an inner offset of (2, 0) puts the client at (102, 50); a title bar 25 high then
        // moves the frame's top to 25 and adds 25 to its height.
        window.client = {window.frame.x + inner.x, window.frame.y + inner.y, inner.width, inner.height};
        const LayoutRect deco = RectOf(node["deco_rect"]); // the title bar, above the frame
        if (deco.height > 0)
            window.frame = {window.frame.x, window.frame.y - deco.height, window.frame.width,
                            window.frame.height + deco.height};
        window.focused = node.value("focused", false);
        found.push_back(window);
    }
    // Tiled children and floating ones are in separate lists, and a window can be in either.
    for (const char* children : {"nodes", "floating_nodes"}) {
        if (node.contains(children)) {
            for (const nlohmann::json& child : node[children])
                CollectWindows(child, pid, found);
        }
    }
}

// libxdo's key names that differ from the XKB names wtype takes.
std::string KeyName(std::string name)
{
    if (name == "space" || name == "Space")
        return "space";
    return name;
}

} // namespace

// wlroots' virtual pointer: one device for the whole run, driven from here.
class VirtualPointer {
public:
    explicit VirtualPointer(const std::string& socketPath)
    {
        // An absolute path is used as it stands, so this program needs no XDG_RUNTIME_DIR of its
        // own.
        display_ = wl_display_connect(socketPath.c_str());
        if (!display_)
            throw std::runtime_error("cannot connect to the compositor at " + socketPath);
        wl_registry* registry = wl_display_get_registry(display_);
        // Static because libwayland keeps the pointer to the listener and does not copy it.
        static const wl_registry_listener listener{
            [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
                auto* self = static_cast<VirtualPointer*>(data);
                if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
                    self->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
                        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
                else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_)
                    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
            },
            [](void*, wl_registry*, uint32_t) {}};
        wl_registry_add_listener(registry, &listener, this);
        // The compositor announces its globals during this round trip, and the listener fills in
        // manager_ and seat_. Before it, both are null.
        wl_display_roundtrip(display_);
        wl_registry_destroy(registry);
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        if (!manager_) {
            wl_display_disconnect(display_);
            throw std::runtime_error("the compositor offers no virtual pointers");
        }
        // The protocol lets the seat be null, and the compositor then chooses one.
        pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager_, seat_);
        wl_display_roundtrip(display_);
    }

    ~VirtualPointer()
    {
        zwlr_virtual_pointer_v1_destroy(pointer_);
        zwlr_virtual_pointer_manager_v1_destroy(manager_);
        if (seat_)
            wl_seat_destroy(seat_);
        // The destroy requests are only buffered until here; flushing sends them before the
        // connection goes.
        wl_display_flush(display_);
        wl_display_disconnect(display_);
    }

    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    // The position is a fraction of the declared extents. The frame request closes the group of
    // events, so that the compositor handles them as one.
    void MoveTo(int x, int y)
    {
        zwlr_virtual_pointer_v1_motion_absolute(pointer_, Time(), static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                                kLayoutWidth, kLayoutHeight);
        zwlr_virtual_pointer_v1_frame(pointer_);
        Sync();
    }

    void Button(bool pressed)
    {
        zwlr_virtual_pointer_v1_button(pointer_, Time(), kLeftButton, pressed ? 1 : 0);
        zwlr_virtual_pointer_v1_frame(pointer_);
        Sync();
    }

private:
    // Made-up timestamps in milliseconds that rise by 16 with each event: 16, 32, 48. They keep
    // the events in order but do not measure the real time between them.
    uint32_t Time() { return time_ += 16; }

    void Sync()
    {
        // When the round trip returns, the compositor has processed the requests sent before it.
        // The program under the pointer may not have read its events yet.
        if (wl_display_roundtrip(display_) < 0)
            throw std::runtime_error("the virtual pointer lost its compositor");
    }

    wl_display* display_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    uint32_t time_ = 0;
};

// If a step throws, the destructor below does not run; the members made so far clean up through
// their own destructors.
SwaySession::SwaySession(const std::string& logDirectory, const std::string& config) : directory_("sortdemo-sway")
{
    runtimeDir_ = directory_.Path() + "/runtime";
    ipcSocket_ = runtimeDir_ + "/sway-ipc.sock";
    std::filesystem::create_directory(runtimeDir_);
    // Mode 0700, which the XDG rules demand of a runtime directory.
    std::filesystem::permissions(runtimeDir_, std::filesystem::perms::owner_all);
    // The compositor's user must reach its runtime directory, and only it.
    if (Root() && (chown(directory_.Path().c_str(), kClientUser, kClientGroup) != 0 ||
                   chown(runtimeDir_.c_str(), kClientUser, kClientGroup) != 0))
        throw std::runtime_error(std::string("chown: ") + std::strerror(errno));

    // SWAYSOCK fixes the path of the IPC socket beforehand, so it need not be searched for. The
    // WLR variables ask for outputs in memory, drawing in software, and a start without input
    // devices. There is no DISPLAY, so sway cannot end up inside an X session.
    const std::vector<std::string> environment =
        WithVariables(ChildEnvironment(std::nullopt),
                      {"XDG_RUNTIME_DIR=" + runtimeDir_, "HOME=" + directory_.Path(), "SWAYSOCK=" + ipcSocket_,
                       "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"});
    compositor_.emplace(SpawnOptions{AsClientUser({"sway", "--config", StagedForClient(config)}), environment,
                                     logDirectory + "/sway.log", false, -1});

    const bool answering = WaitUntil(
        [this] {
            // A compositor that has already ended stops the wait at once instead of using up the
            // 15 seconds; the check after the loop tells this case from a real answer.
            if (!compositor_->Running())
                return true;
            try {
                // Throws as long as the socket is missing or not accepting, which here just means
                // another try.
                Request(kGetVersion, {});
                return true;
            } catch (const std::exception&) {
                return false;
            }
        },
        kStartTimeout);
    if (!answering || !compositor_->Running())
        throw std::runtime_error("sway did not start; see " + logDirectory + "/sway.log");
    // The display socket is there before the IPC one.
    for (const auto& entry : std::filesystem::directory_iterator(runtimeDir_)) {
        const std::string name = entry.path().filename().string();
        // Takes a name such as wayland-1 and passes over wayland-1.lock beside it.
        if (name.starts_with("wayland-") && !name.ends_with(".lock"))
            displayName_ = name;
    }
    if (displayName_.empty())
        throw std::runtime_error("sway made no Wayland socket in " + runtimeDir_);

    pointer_ = std::make_unique<VirtualPointer>(runtimeDir_ + "/" + displayName_);
    // Gives the pointer a known place to start from.
    pointer_->MoveTo(0, 0);
    // Sleeps for 86400000 ms, which is 24 hours, and so keeps its virtual keyboard on the seat
    // while the short wtype runs of Key() come and go. Needs displayName_, which
    // ClientEnvironment() passes on.
    heldKeyboard_.emplace(SpawnOptions{{"wtype", "-s", "86400000"}, ClientEnvironment(), {}, false, -1});
    // The seat has a keyboard once sway lists the held one.
    const bool keyboard =
        WaitUntil([this] { return Request(kGetInputs, {}).find("\"keyboard\"") != std::string::npos; }, kStartTimeout);
    if (!keyboard)
        throw std::runtime_error("wtype's keyboard did not reach the seat");
}

SwaySession::~SwaySession()
{
    // The clients end before the compositor they are connected to. The programs must also have
    // ended before the counters are copied.
    heldKeyboard_.reset();
    pointer_.reset();
    compositor_.reset();
    // A coverage build's counters of the programs run as the client user
    // (see ClientEnvironment), kept where the coverage report merges them.
    const char* counters = std::getenv("SORTDEMO_CLIENT_COUNTERS");
    // The calls that take this report errors through it and do not throw, as a destructor must
    // not. Lost counters do not fail a test.
    std::error_code ignored;
    if (counters && std::filesystem::exists(directory_.Path() + "/gcov", ignored)) {
        // Named after the session's own folder, so that several sessions do not overwrite each
        // other's counters. That folder still exists here, because members are destroyed after
        // this body.
        const std::filesystem::path kept =
            std::filesystem::path(counters) / std::filesystem::path(directory_.Path()).filename();
        std::filesystem::create_directories(kept, ignored);
        std::filesystem::copy(directory_.Path() + "/gcov", kept, std::filesystem::copy_options::recursive, ignored);
    }
}

std::vector<std::string> SwaySession::ClientEnvironment() const
{
    std::vector<std::string> environment =
        WithVariables(ChildEnvironment(std::nullopt), {"WAYLAND_DISPLAY=" + displayName_,
                                                       "XDG_RUNTIME_DIR=" + runtimeDir_, "HOME=" + directory_.Path()});
    // A coverage build's programs write their counters beside their objects,
    // where the client user may not write: in the session's folder instead.
    if (Root() && std::getenv("SORTDEMO_CLIENT_COUNTERS"))
        environment = WithVariables(environment, {"GCOV_PREFIX=" + directory_.Path() + "/gcov"});
    // The sanitizers read their suppressions as the program's user.
    static const std::regex suppressions("suppressions=(?:'([^']*)'|([^:]*))");
    // Looks at the variable's name only, so ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS all
    // match.
    for (std::string& variable : environment) {
        std::smatch found;
        if (variable.substr(0, variable.find('=')).ends_with("SAN_OPTIONS") &&
            std::regex_search(variable, found, suppressions)) {
            // Group 1 is a path in quotes, group 2 a bare one that ends at the next colon. In
            // suppressions=/src/a.supp:verbosity=1 the path is /src/a.supp, and the rest is put
            // back behind it unchanged.
            const std::string path = found[1].matched ? found[1].str() : found[2].str();
            variable = found.prefix().str() + "suppressions='" + StagedForClient(path) + "'" + found.suffix().str();
        }
    }
    return environment;
}

// Returns a path the client user can open, copying the file on the first request and giving the
// same copy after that. Later changes to the source file are not picked up.
std::string SwaySession::StagedForClient(const std::string& path) const
{
    if (!Root())
        return path;
    // The checkout may lie where the client user cannot look (root's home,
    // mode 0700): a copy of the file in the session's own folder, which is
    // the client's. One copy a file for the session.
    auto [staged, added] = staged_.try_emplace(path);
    if (added) {
        const std::filesystem::path folder = directory_.Path() + "/staged";
        std::filesystem::create_directory(folder);
        // The number keeps files of the same name apart: /a/x.conf becomes 1-x.conf and /b/x.conf
        // 2-x.conf. The size already counts the new entry, so numbers start at 1.
        staged->second =
            (folder / (std::to_string(staged_.size()) + "-" + std::filesystem::path(path).filename().string()))
                .string();
        std::filesystem::copy_file(path, staged->second);
    }
    return staged->second;
}

// Only the program itself is staged here; a file named in a later argument must be staged by the
// caller, as the constructor does with the configuration. A program without a slash is left for
// PATH to find.
std::vector<std::string> SwaySession::AsClientUser(std::vector<std::string> argv) const
{
    if (!Root())
        return argv;
    // A program named by its path: its copy that the client user can run.
    if (!argv.empty() && argv.front().find('/') != std::string::npos)
        argv.front() = StagedForClient(argv.front());
    std::vector<std::string> wrapped{"setpriv", "--reuid=" + std::to_string(kClientUser),
                                     "--regid=" + std::to_string(kClientGroup), "--clear-groups",
                                     // A change of user drops the signal the harness set; keep it.
                                     "--pdeathsig=KILL", "--"};
    // setpriv replaces itself with the program, so the process id the harness holds is the
    // program's own. The "--" before it keeps the program's options from being read as setpriv's.
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

bool SwaySession::Running()
{
    return compositor_ && compositor_->Running();
}

// Ends sway without a chance to tidy up, as a crash would. The wait collects the process, so that
// Running() says no afterwards. Does nothing if sway has already ended.
void SwaySession::Kill()
{
    if (compositor_ && compositor_->Running()) {
        kill(compositor_->Pid(), SIGKILL);
        compositor_->WaitForExit(5s);
    }
}

// Uses a new connection for each request. As nothing is subscribed on it, the first message to
// come back is the reply and no event can get in between.
std::string SwaySession::Request(unsigned type, const std::string& payload)
{
    const int fd = ConnectIpc(ipcSocket_);
    // Closes the socket on the way out, also when sending or receiving throws.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    SendIpc(fd, type, payload);
    return ReceiveIpc(fd).second;
}

// Events count from the moment this returns, so make the watcher before starting the program whose
// window is awaited.
std::unique_ptr<WindowEvents> SwaySession::WatchWindows() const
{
    return std::make_unique<WindowEvents>(ipcSocket_);
}

WindowEvents::WindowEvents(const std::string& ipcSocket) : fd_(ConnectIpc(ipcSocket))
{
    // The subscription lasts as long as the connection, which is why this class keeps its socket
    // open. The reply to it is read here, before any call to WaitForNewWindow().
    SendIpc(fd_, kSubscribe, R"(["window"])");
    if (!nlohmann::json::parse(ReceiveIpc(fd_).second).value("success", false)) {
        close(fd_);
        throw std::runtime_error("sway refused to report window events");
    }
}

WindowEvents::~WindowEvents()
{
    close(fd_);
}

// Reads events in order and drops those that do not match, so a window passed over in one call is
// not found by a later one.
std::optional<std::chrono::steady_clock::time_point> WindowEvents::WaitForNewWindow(pid_t pid,
                                                                                    std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Worked out anew on each turn, so that other events do not extend the wait: with a
        // timeout of 1000 ms, one that comes after 300 leaves 700.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        const auto [type, payload] = ReceiveIpc(fd_);
        // Read before the payload is parsed, so that the parsing does not count towards the
        // measured time.
        const auto arrived = std::chrono::steady_clock::now();
        if (type != kWindowEvent)
            continue;
        const nlohmann::json event = nlohmann::json::parse(payload);
        if (event.value("change", "") == "new" && event.contains("container") &&
            event["container"].value("pid", 0) == pid)
            return arrived;
    }
}

// An empty result means that the process has no visible window at the moment, which is normal
// while it starts.
std::vector<SwayWindow> SwaySession::Windows(pid_t pid)
{
    std::vector<SwayWindow> found;
    CollectWindows(nlohmann::json::parse(Request(kGetTree, {})), pid, found);
    return found;
}

// sway answers with one result for each command in the string, so "a; b" gives two, and a single
// failure makes the whole false. An answer without results is false too.
bool SwaySession::Command(const std::string& command)
{
    const nlohmann::json results = nlohmann::json::parse(Request(kRunCommand, command));
    for (const nlohmann::json& result : results) {
        if (!result.value("success", false))
            return false;
    }
    return !results.empty();
}

void SwaySession::Click(int x, int y)
{
    // Throws if the compositor is gone, as do the button calls, so a click is not lost in silence.
    MovePointer(x, y);
    // At a hand's pace: each step reaches the program in an event batch of
    // its own, however slowly it reads them.
    std::this_thread::sleep_for(kClickPause);
    pointer_->Button(true);
    std::this_thread::sleep_for(kClickPause);
    pointer_->Button(false);
}

void SwaySession::MovePointer(int x, int y)
{
    // From somewhere else: sway tells a window where the pointer is only
    // when the pointer moves. A motion to where it already stands is none,
    // so a window that has mapped or moved under it since would never hear
    // of it, however often the pointer is sent there again.
    pointer_->MoveTo(x > 0 ? x - 1 : x + 1, y);
    // For x = 200 the pointer goes to 199 and then 200; for x = 0 to 1 and then 0, which keeps the
    // coordinate from going negative.
    pointer_->MoveTo(x, y);
}

void SwaySession::Key(const std::string& keys)
{
    // "mod+mod+key" -> wtype -M mod ... -P key -s 30 -p key -m mod ...: the
    // key held a moment, as a hand does, so that its release comes apart
    // from the press.
    std::vector<std::string> modifiers;
    std::string rest = keys;
    // Only a '+' with something behind it separates, so the plus key itself can be typed: "ctrl++"
    // gives the modifier "ctrl" and the key "+".
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
        modifiers.push_back(rest.substr(0, plus));
        rest = rest.substr(plus + 1);
    }
    // For "ctrl+shift+Tab" this builds wtype -M ctrl -M shift -P Tab -s 30 -p Tab -m shift -m
    // ctrl.
    std::vector<std::string> argv{"wtype"};
    for (const std::string& modifier : modifiers)
        argv.insert(argv.end(), {"-M", modifier});
    argv.insert(argv.end(), {"-P", KeyName(rest), "-s", std::to_string(kClickPause.count()), "-p", KeyName(rest)});
    // Modifiers are let go in the reverse order, after the key, so that they hold for the whole
    // press.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        argv.insert(argv.end(), {"-m", *it});
    ChildProcess wtype(SpawnOptions{argv, ClientEnvironment(), {}, false, -1});
    // wtype ends once it has sent its keys, so waiting for it keeps successive calls in order.
    const std::optional<int> status = wtype.WaitForExit(10s);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw std::runtime_error("wtype could not type " + keys);
}

bool SwaySession::Screenshot(const std::string& path, const std::optional<LayoutRect>& area)
{
    std::vector<std::string> argv{"grim"};
    // grim wants the area as one argument: x 10, y 20, 300 wide and 200 high become "10,20
    // 300x200". Without an area it takes the whole layout.
    if (area)
        argv.insert(argv.end(), {"-g", std::to_string(area->x) + "," + std::to_string(area->y) + " " +
                                           std::to_string(area->width) + "x" + std::to_string(area->height)});
    argv.push_back(path);
    ChildProcess grim(SpawnOptions{argv, ClientEnvironment(), {}, false, -1});
    const std::optional<int> status = grim.WaitForExit(20s);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// Has grim write a picture of 1 x 1 at layout coordinates and reads the colour back, so each call
// costs a process. Do not use it where timing is tight.
std::optional<unsigned long> SwaySession::Pixel(int x, int y)
{
    // A portable pixmap: a short text header, then the bytes of the colour.
    const std::string path = directory_.Path() + "/pixel.ppm";
    ChildProcess grim(
        SpawnOptions{{"grim", "-t", "ppm", "-g", std::to_string(x) + "," + std::to_string(y) + " 1x1", path},
                     ClientEnvironment(),
                     {},
                     false,
                     -1});
    const std::optional<int> status = grim.WaitForExit(20s);
    // Checked before the file is opened: every call uses the same path, so after a failure the
    // picture there could be an earlier one.
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Skips the single whitespace character that ends the header. Skipping more would be wrong, as
    // a colour byte can have the value of a space.
    in.get();
    unsigned char rgb[3] = {};
    if (!in.read(reinterpret_cast<char*>(rgb), sizeof rgb) || magic != "P6" || width != 1 || height != 1 ||
        maximum != 255)
        return std::nullopt;
    // Red is the highest byte: FF, 80, 10 becomes 0xFF8010, the same form that Desktop::Pixel()
    // gives.
    return static_cast<unsigned long>(rgb[0]) << 16 | static_cast<unsigned long>(rgb[1]) << 8 | rgb[2];
}

} // namespace e2e::wayland
