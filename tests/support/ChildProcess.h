#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The clock the harness times and waits with.
using Clock = std::chrono::steady_clock;

struct SpawnOptions {
    std::vector<std::string> argv;        // argv[0] is the program, looked up in PATH
    std::vector<std::string> environment; // NAME=VALUE, the child's whole environment
    std::string logFile;                  // empty: stdout and stderr are inherited
    bool captureStderr = false;           // stderr into CapturedStderr(); wins over logFile for stderr
    int inheritedFd = -1;                 // kept open across exec, e.g. Xvfb's -displayfd
    bool appendToLog = false;             // add to logFile instead of starting it afresh, for repeated runs
    // In a process group of its own, which Stop() ends whole: a loader such
    // as wine's may leave helpers of its own behind.
    bool ownProcessGroup = false;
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
    // Taken just before fork, with everything the child needs already made:
    // where a start-up time counts from.
    Clock::time_point Started() const { return started_; }
    bool Running();

    // The wait status, or nothing if the child still runs when `timeout` ends.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

    // SIGTERM, then SIGKILL if the child is still there after `grace`.
    void Stop(std::chrono::milliseconds grace);

    const std::string& CapturedStderr();

private:
    void Reap(int options);
    void Drain();
    void Signal(int signal);

    pid_t pid_ = -1;
    bool ownProcessGroup_ = false;
    Clock::time_point started_;
    int stderrPipe_ = -1;
    std::optional<int> status_;
    std::string stderr_;
};

// A pipe on which a child reports that it is ready: it writes one line to
// the write end, which it inherits (SpawnOptions::inheritedFd).
class ReadyPipe {
public:
    // Throws std::runtime_error if no pipe can be made.
    ReadyPipe();
    ~ReadyPipe();
    ReadyPipe(const ReadyPipe&) = delete;
    ReadyPipe& operator=(const ReadyPipe&) = delete;

    int WriteEnd() const { return writeEnd_; }

    // The first line `writer` writes, without its newline, once this side
    // has closed its own write end (the child has a copy by now). Throws
    // std::runtime_error(`failure`) if no whole line comes within `timeout`
    // or `writer` ends first.
    std::string ReadLine(ChildProcess& writer, std::chrono::milliseconds timeout, const std::string& failure);

private:
    int readEnd_ = -1;
    int writeEnd_ = -1;
};

// `environment` with each "NAME=VALUE" of `settings` in place of any NAME,
// and without NAME for a bare "NAME".
std::vector<std::string> WithVariables(std::vector<std::string> environment, const std::vector<std::string>& settings);

// This program's environment with the variables that `removed` names taken
// out and `overrides` (NAME=VALUE) put in. A name in `removed` that ends in
// '*' stands for every variable that begins with the rest of it ("QT_*").
std::vector<std::string> Environment(const std::vector<std::string>& overrides,
                                     const std::vector<std::string>& removed = {});

// This program's environment for a child, without whatever could steer Qt
// away from the X server under test, plus `overrides` (NAME=VALUE). No
// `display`: no DISPLAY at all.
std::vector<std::string> ChildEnvironment(const std::optional<std::string>& display,
                                          const std::vector<std::string>& overrides = {});

// A field of /proc/<pid>/status counted in KiB ("VmHWM", the peak resident
// memory; "VmRSS"); nothing if the process or the field is not there.
std::optional<long> StatusKiB(pid_t pid, const char* field);

// "exit code 3", "signal 6 (core dumped)", ... for failure messages.
std::string DescribeWaitStatus(int status);

} // namespace e2e
