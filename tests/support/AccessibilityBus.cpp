#include "AccessibilityBus.h"

#include "Poll.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 15s;

// The processes whose parent is this one.
std::vector<pid_t> Children()
{
    std::vector<pid_t> children;
    const pid_t self = getpid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // pid (comm) state ppid ...; comm may hold spaces and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == self)
            children.push_back(std::stoi(name));
    }
    return children;
}

} // namespace

AccessibilityBus::AccessibilityBus(const std::string& logDirectory) : directory_("sortdemo-a11y")
{
    // Services started by the bus, and their own children, come back to us
    // when their parents end.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    others_ = Children();

    const std::string& directory = directory_.Path();
    // Everything the session's services keep goes into our folder; settings
    // stay in memory.
    const std::vector<std::string> environment =
        WithVariables(ChildEnvironment(std::nullopt),
                      {"HOME=" + directory, "XDG_RUNTIME_DIR=" + directory, "XDG_CONFIG_HOME=" + directory,
                       "XDG_CACHE_HOME=" + directory, "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"});
    ReadyPipe address;
    daemon_.emplace(SpawnOptions{{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                  "--print-address=" + std::to_string(address.WriteEnd())},
                                 environment,
                                 logDirectory + "/dbus-daemon.log",
                                 false,
                                 address.WriteEnd()});
    // dbus-daemon prints its address once it accepts clients.
    address_ = address.ReadLine(*daemon_, kStartTimeout, "dbus-daemon did not report its address; see its log");

    // What a screen reader does when it starts: switch the toolkits' bridges on.
    ChildProcess enable(SpawnOptions{{"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                      "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                      "string:ScreenReaderEnabled", "variant:boolean:true"},
                                     WithVariables(environment, {"DBUS_SESSION_BUS_ADDRESS=" + address_}),
                                     logDirectory + "/dbus-send.log",
                                     false,
                                     -1});
    const std::optional<int> status = enable.WaitForExit(kStartTimeout);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw std::runtime_error("the accessibility bus did not start; see " + logDirectory + "/dbus-send.log");
}

AccessibilityBus::~AccessibilityBus()
{
    daemon_.reset();
    // at-spi-bus-launcher, its bus and the registry, orphaned by now or soon.
    for (int round = 0; round < 50; ++round) {
        std::vector<pid_t> left = Children();
        std::erase_if(left,
                      [this](pid_t pid) { return std::find(others_.begin(), others_.end(), pid) != others_.end(); });
        if (left.empty())
            break;
        for (pid_t pid : left)
            kill(pid, round < 25 ? SIGTERM : SIGKILL);
        std::this_thread::sleep_for(20ms);
        for (pid_t pid : left)
            waitpid(pid, nullptr, WNOHANG);
    }
}

std::vector<std::string> AccessibilityBus::Variables() const
{
    const std::string& directory = directory_.Path();
    return {"DBUS_SESSION_BUS_ADDRESS=" + address_, "XDG_RUNTIME_DIR=" + directory, "HOME=" + directory,
            "XDG_CACHE_HOME=" + directory, "XDG_CONFIG_HOME=" + directory};
}

} // namespace e2e
