#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// A started program that never outlives the benchmark: the destructor
// kills it, and so does the kernel if the benchmark dies first.
class Child {
public:
    // argv[0] is looked up in PATH; `environment` is the child's whole
    // environment; output goes to `logFile` (appended). `keepFd` stays open
    // across exec. Throws std::runtime_error when fork fails.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment, const std::string& logFile,
          int keepFd = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    // Taken just before fork: where start-up is counted from.
    Clock::time_point Started() const { return started_; }

    // The wait status, or nothing if the child still runs at `deadline`.
    std::optional<int> WaitForExit(Clock::time_point deadline);
    void Kill();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    Clock::time_point started_;
};

// This process's environment with `overrides` (NAME=VALUE) put in place
// and the variables named in `removed` taken out.
std::vector<std::string> Environment(const std::vector<std::string>& overrides,
                                     const std::vector<std::string>& removed = {});

// A "VmHWM"-style field of /proc/<pid>/status in KiB, if the process is there.
std::optional<long> StatusKiB(pid_t pid, const char* field);

} // namespace bench
