#include "ChildProcess.h"

#include "Poll.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace {

std::vector<char*> CStrings(const std::vector<std::string>& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (const std::string& s : strings)
        result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

[[noreturn]] void ReportExecFailure(int report)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(report, &error, sizeof error);
    _exit(127);
}

// Between fork and exec only async-signal-safe calls; failures go back to
// the parent as an errno through `report`.
[[noreturn]] void ExecChild(char* const* argv, char* const* envp, int logFd, int stderrFd, int inheritedFd, int report,
                            pid_t parent)
{
    auto fail = [report] { ReportExecFailure(report); };
    // Ends the child when the test program dies, e.g. on a CTest timeout.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        fail();
    if (getppid() != parent)
        _exit(127);
    if (logFd >= 0 && (dup2(logFd, STDOUT_FILENO) < 0 || dup2(logFd, STDERR_FILENO) < 0))
        fail();
    if (stderrFd >= 0 && dup2(stderrFd, STDERR_FILENO) < 0)
        fail();
    if (inheritedFd >= 0 && fcntl(inheritedFd, F_SETFD, 0) != 0)
        fail();
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0)
        fail();
    execvpe(argv[0], argv, envp);
    ReportExecFailure(report);
}

} // namespace

ChildProcess::ChildProcess(const SpawnOptions& options)
{
    if (options.argv.empty())
        throw std::runtime_error("no program to start");
    const std::vector<char*> argv = CStrings(options.argv);
    const std::vector<char*> envp = CStrings(options.environment);

    int logFd = -1;
    if (!options.logFile.empty()) {
        logFd = open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (logFd < 0)
            throw std::runtime_error("cannot open " + options.logFile + ": " + std::strerror(errno));
    }
    int errPipe[2] = {-1, -1};
    if (options.captureStderr && pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0)
        ExecChild(argv.data(), envp.data(), logFd, errPipe[1], options.inheritedFd, report[1], parent);

    const int forkError = errno;
    close(report[1]);
    if (logFd >= 0)
        close(logFd);
    if (errPipe[1] >= 0)
        close(errPipe[1]);
    stderrPipe_ = errPipe[0];
    if (pid_ < 0) {
        close(report[0]);
        throw std::runtime_error(std::string("fork: ") + std::strerror(forkError));
    }
    // The report pipe closes on a successful exec and carries an errno otherwise.
    int childError = 0;
    ssize_t got;
    do {
        got = read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        Reap(0);
        throw std::runtime_error("cannot start " + options.argv[0] + ": " + std::strerror(childError));
    }
    if (stderrPipe_ >= 0)
        fcntl(stderrPipe_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess()
{
    Stop(std::chrono::milliseconds(500));
    if (stderrPipe_ >= 0)
        close(stderrPipe_);
}

void ChildProcess::Reap(int options)
{
    if (status_ || pid_ <= 0)
        return;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid_, &status, options);
    } while (result < 0 && errno == EINTR);
    if (result == pid_)
        status_ = status;
}

bool ChildProcess::Running()
{
    Drain();
    Reap(WNOHANG);
    return !status_;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    WaitUntil([this] { return !Running(); }, timeout);
    Drain();
    return status_;
}

void ChildProcess::Stop(std::chrono::milliseconds grace)
{
    if (!Running())
        return;
    kill(pid_, SIGTERM);
    if (WaitForExit(grace))
        return;
    kill(pid_, SIGKILL);
    Reap(0);
}

void ChildProcess::Drain()
{
    if (stderrPipe_ < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(stderrPipe_, buffer, sizeof buffer);
        if (got > 0)
            stderr_.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
}

const std::string& ChildProcess::CapturedStderr()
{
    Drain();
    return stderr_;
}

std::vector<std::string> ChildEnvironment(const std::optional<std::string>& display)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        // Platform plug-in, scaling and style choices, and the desktop whose
        // theme Qt would borrow, change what the tests see; a Wayland session
        // would take Qt away from our server.
        static constexpr std::string_view kDropped[] = {"DISPLAY=",
                                                        "QT_",
                                                        "WAYLAND_DISPLAY=",
                                                        "XDG_SESSION_TYPE=",
                                                        "XDG_CURRENT_DESKTOP=",
                                                        "DESKTOP_SESSION=",
                                                        "KDE_FULL_SESSION="};
        if (std::any_of(std::begin(kDropped), std::end(kDropped),
                        [variable](std::string_view prefix) { return StartsWith(variable, prefix); }))
            continue;
        result.emplace_back(variable);
    }
    if (display)
        result.push_back("DISPLAY=" + *display);
    return result;
}

std::string DescribeWaitStatus(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + (WCOREDUMP(status) ? " (core dumped)" : "");
    return "wait status " + std::to_string(status);
}

} // namespace e2e
