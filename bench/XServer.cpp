/*
 * Starts Xvfb as a child process and reads the display number it chose from a pipe, one character
 * at a time. It fails if the pipe closes or 15 seconds pass before the number is complete.
 */
#include "XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace bench {

XServer::XServer(const std::string& logFile)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    server_ = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen",
                                                               "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                                      Environment({}), logFile, fds[1]);
    // The parent's write end must go, or the pipe would never report its end if Xvfb died, and the
    // loop would run to its deadline.
    close(fds[1]);

    // Xvfb writes its display number and a newline once it takes clients.
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline) {
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char c;
        if (read(fds[0], &c, 1) != 1)
            break;
        if (c == '\n') {
            close(fds[0]);
            // The characters 9, 9 and a newline give ":99".
            displayName_ = ":" + number;
            return;
        }
        number += c;
    }
    close(fds[0]);
    throw std::runtime_error("Xvfb did not report a display number; see " + logFile);
}

} // namespace bench
