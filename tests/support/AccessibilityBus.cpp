#include "AccessibilityBus.h"

#include "Poll.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <cstdio>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 15s;

// Replaces or adds NAME=VALUE settings.
std::vector<std::string> With(std::vector<std::string> environment, const std::vector<std::string>& settings)
{
    for (const std::string& setting : settings) {
        const std::string prefix = setting.substr(0, setting.find('=') + 1);
        std::erase_if(environment, [&prefix](const std::string& entry) { return entry.starts_with(prefix); });
        environment.push_back(setting);
    }
    return environment;
}

// dbus-daemon prints its address, then a newline, once it accepts clients.
std::string ReadLine(int fd, ChildProcess& daemon)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 50) < 0 && errno != EINTR)
            break;
        if (ready.revents & (POLLIN | POLLHUP)) {
            char c;
            if (read(fd, &c, 1) <= 0)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        if (!daemon.Running())
            break;
    }
    throw std::runtime_error("dbus-daemon did not report its address; see its log");
}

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
    int addressPipe[2];
    if (pipe2(addressPipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    // Everything the session's services keep goes into our folder; settings
    // stay in memory.
    const std::vector<std::string> environment =
        With(ChildEnvironment(std::nullopt), {"HOME=" + directory, "XDG_RUNTIME_DIR=" + directory,
                                              "XDG_CONFIG_HOME=" + directory, "XDG_CACHE_HOME=" + directory,
                                              "GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"});
    try {
        daemon_.emplace(SpawnOptions{{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      "--print-address=" + std::to_string(addressPipe[1])},
                                     environment,
                                     logDirectory + "/dbus-daemon.log",
                                     false,
                                     addressPipe[1]});
        close(addressPipe[1]);
        address_ = ReadLine(addressPipe[0], *daemon_);
        close(addressPipe[0]);
    } catch (...) {
        close(addressPipe[0]);
        throw;
    }

    // What a screen reader does when it starts: switch the toolkits' bridges on.
    ChildProcess enable(SpawnOptions{{"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                      "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                                      "string:ScreenReaderEnabled", "variant:boolean:true"},
                                     With(environment, {"DBUS_SESSION_BUS_ADDRESS=" + address_}),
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
        std::erase_if(left, [this](pid_t pid) { return std::find(others_.begin(), others_.end(), pid) != others_.end(); });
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
