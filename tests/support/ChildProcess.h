#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct SpawnOptions {
    std::vector<std::string> argv;        // argv[0] is the program, looked up in PATH
    std::vector<std::string> environment; // NAME=VALUE, the child's whole environment
    std::string logFile;                  // empty: stdout and stderr are inherited
    bool captureStderr = false;           // stderr into CapturedStderr(); wins over logFile for stderr
    int inheritedFd = -1;                 // kept open across exec, e.g. Xvfb's -displayfd
};

// A child process that never outlives its owner: the destructor ends it, and
// the kernel ends it too if the test program dies first.
class ChildProcess {
public:
    // Throws std::runtime_error if the program cannot be started.
    explicit ChildProcess(const SpawnOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();

    // The wait status, or nothing if the child still runs when `timeout` ends.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

    // SIGTERM, then SIGKILL if the child is still there after `grace`.
    void Stop(std::chrono::milliseconds grace);

    const std::string& CapturedStderr();

private:
    void Reap(int options);
    void Drain();

    pid_t pid_ = -1;
    int stderrPipe_ = -1;
    std::optional<int> status_;
    std::string stderr_;
};

// This program's environment for a child, without whatever could steer Qt
// away from the X server under test. No `display`: no DISPLAY at all.
std::vector<std::string> ChildEnvironment(const std::optional<std::string>& display);

// "exit code 3", "signal 6 (core dumped)", ... for failure messages.
std::string DescribeWaitStatus(int status);

} // namespace e2e
