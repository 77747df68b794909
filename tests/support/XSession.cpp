#include "XSession.h"

#include "Poll.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace e2e {
namespace {

constexpr std::chrono::seconds kStartTimeout(15);

struct FileDescriptor {
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() { close(fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    const int fd;
};

// Xvfb writes its display number, then a newline, once it accepts clients;
// the display's name is ":" and the number.
std::string ReadDisplayName(int fd, ChildProcess& server)
{
    std::string name = ":";
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 50) < 0 && errno != EINTR)
            break;
        if (ready.revents & (POLLIN | POLLHUP)) {
            char c;
            const ssize_t got = read(fd, &c, 1);
            if (got <= 0)
                break;
            if (c == '\n')
                return name;
            name += c;
        }
        if (!server.Running())
            break;
    }
    throw std::runtime_error("Xvfb did not report a display number; see its log");
}

} // namespace

XSession::XSession(const std::string& logDirectory)
{
    int displayPipe[2];
    if (pipe2(displayPipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const FileDescriptor readEnd(displayPipe[0]);
    {
        const FileDescriptor writeEnd(displayPipe[1]); // ours closes once Xvfb has its copy
        server_.emplace(SpawnOptions{{"Xvfb", "-displayfd", std::to_string(writeEnd.fd), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp", "-noreset"},
                                     ChildEnvironment(std::nullopt),
                                     logDirectory + "/xvfb.log",
                                     false,
                                     writeEnd.fd});
    }
    desktop_ = std::make_unique<Desktop>(ReadDisplayName(readEnd.fd, *server_));
}

XSession::XSession(const std::string& logDirectory, const std::string& openboxConfig) : XSession(logDirectory)
{
    windowManager_.emplace(SpawnOptions{{"openbox", "--sm-disable", "--config-file", openboxConfig},
                                        ChildEnvironment(desktop_->DisplayName()),
                                        logDirectory + "/openbox.log",
                                        false,
                                        -1});
    if (!WaitUntil([this] { return desktop_->WindowManagerRunning() || !windowManager_->Running(); }, kStartTimeout) ||
        !windowManager_->Running())
        throw std::runtime_error("openbox did not start managing " + desktop_->DisplayName() + "; see its log");
}

XSession::~XSession()
{
    // The manager and our connection go before the server they talk to.
    windowManager_.reset();
    desktop_.reset();
    server_.reset();
}

} // namespace e2e
