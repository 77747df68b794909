/*
 * Starts child processes with fork and exec, follows and ends them, builds their environments and
 * waits for a line that says one is ready. The constructor opens the log and pipes, forks, and
 * returns once a close-on-exec pipe has told it whether exec worked. After that Running does the
 * regular work, emptying captured stderr and collecting the exit status, and WaitForExit, Stop and
 * ReadyPipe::ReadLine go through it. `status_` is set once, when the child has been reaped, and
 * from then on marks it as ended.
 */
#include "ChildProcess.h"

#include "Poll.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace {

// The pointers lead into `strings`, which must outlive the result unchanged. The null at the end
// is how exec finds the end of the list.
std::vector<char*> CStrings(const std::vector<std::string>& strings)
{
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (const std::string& s : strings)
        result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

std::string_view NameOf(std::string_view assignment)
{
    // Without an '=' find gives npos and the whole text is the name.
    return assignment.substr(0, assignment.find('='));
}

// Whether `pattern` covers the variable `name`: it is the name, or it ends
// in '*' and the name begins with the rest.
bool Covers(std::string_view pattern, std::string_view name)
{
    // "QT_*" covers QT_SCALE_FACTOR but not QTDIR; "DISPLAY" covers that exact name alone.
    return pattern.ends_with('*') ? name.starts_with(pattern.substr(0, pattern.size() - 1)) : name == pattern;
}

[[noreturn]] void ReportExecFailure(int report)
{
    // Saved before write, which may change errno.
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(report, &error, sizeof error);
    // Not exit, which would run the parent's exit handlers and flush its copied stdio buffers in
    // the child.
    _exit(127);
}

// Between fork and exec only async-signal-safe calls; failures go back to
// the parent as an errno through `report`.
[[noreturn]] void ExecChild(char* const* argv, char* const* envp, int logFd, int stderrFd, int inheritedFd,
                            bool ownProcessGroup, int report, pid_t parent)
{
    auto fail = [report] { ReportExecFailure(report); };
    // Ends the child when the test program dies, e.g. on a CTest timeout.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        fail();
    // The parent may have died before prctl took effect, and then no death signal would come. A
    // changed parent pid shows that.
    if (getppid() != parent)
        _exit(127);
    if (ownProcessGroup && setpgid(0, 0) != 0)
        fail();
    if (logFd >= 0 && (dup2(logFd, STDOUT_FILENO) < 0 || dup2(logFd, STDERR_FILENO) < 0))
        fail();
    // Has to follow the log's redirection: with both set, stdout stays in the log and stderr goes
    // to the pipe.
    if (stderrFd >= 0 && dup2(stderrFd, STDERR_FILENO) < 0)
        fail();
    // Clears close-on-exec on this one descriptor so that it survives into the new program.
    if (inheritedFd >= 0 && fcntl(inheritedFd, F_SETFD, 0) != 0)
        fail();
    // A child that reads its input gets end of file at once instead of waiting on the terminal.
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0 || dup2(devNull, STDIN_FILENO) < 0)
        fail();
    execvpe(argv[0], argv, envp);
    ReportExecFailure(report);
}

} // namespace

ChildProcess::ChildProcess(const SpawnOptions& options) : ownProcessGroup_(options.ownProcessGroup)
{
    if (options.argv.empty())
        throw std::runtime_error("no program to start");
    // Built before the fork, since allocating memory in the child is not async-signal-safe.
    const std::vector<char*> argv = CStrings(options.argv);
    const std::vector<char*> envp = CStrings(options.environment);

    int logFd = -1;
    if (!options.logFile.empty()) {
        const int mode = options.appendToLog ? O_APPEND : O_TRUNC;
        logFd = open(options.logFile.c_str(), O_WRONLY | O_CREAT | mode | O_CLOEXEC, 0644);
        if (logFd < 0)
            throw std::runtime_error("cannot open " + options.logFile + ": " + std::strerror(errno));
    }
    // An end left at -1 tells ExecChild and the clean-up below that there is no pipe.
    int errPipe[2] = {-1, -1};
    if (options.captureStderr && pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    const pid_t parent = getpid();
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ == 0)
        ExecChild(argv.data(), envp.data(), logFd, errPipe[1], options.inheritedFd, options.ownProcessGroup, report[1],
                  parent);

    // The close calls below may overwrite errno before the fork's result is looked at.
    const int forkError = errno;
    // While the parent held this end, the read below would never see end of file after a
    // successful exec.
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
        // Blocks until the child has run exec or given up: 0 bytes means that no error was
        // reported, more is the errno of the step that failed.
        got = read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        // The destructor does not run when a constructor throws, so the failed child is reaped
        // here or it would stay a zombie.
        Reap(0);
        throw std::runtime_error("cannot start " + options.argv[0] + ": " + std::strerror(childError));
    }
    // Lets Drain stop when the pipe is empty for now. The child's end is a separate open file and
    // still blocks when full.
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
    // Once reaped, the pid may be given to another process, so it is not waited for again.
    if (status_ || pid_ <= 0)
        return;
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid_, &status, options);
    } while (result < 0 && errno == EINTR);
    // With WNOHANG a child that still runs gives 0, and `status_` stays empty.
    if (result == pid_)
        status_ = status;
}

bool ChildProcess::Running()
{
    // Drained at each look because a child blocked on a full stderr pipe could not go on to exit.
    Drain();
    Reap(WNOHANG);
    return !status_;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    WaitUntil([this] { return !Running(); }, timeout);
    // Picks up what was written between the last drain and the exit. After a timeout the result is
    // empty.
    Drain();
    return status_;
}

void ChildProcess::Signal(int signal)
{
    // A negative pid addresses the whole process group, so helpers that the child started in it
    // get the signal too.
    if (ownProcessGroup_)
        kill(-pid_, signal);
    kill(pid_, signal);
}

void ChildProcess::Stop(std::chrono::milliseconds grace)
{
    if (!Running())
        return;
    Signal(SIGTERM);
    if (WaitForExit(grace))
        return;
    // SIGKILL cannot be caught or ignored, so the wait without a time limit that follows will end.
    Signal(SIGKILL);
    Reap(0);
}

void ChildProcess::Drain()
{
    if (stderrPipe_ < 0)
        return;
    char buffer[4096];
    for (;;) {
        // End of file and an empty pipe both end the loop, as neither has more to give now.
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

std::vector<std::string> Environment(const std::vector<std::string>& overrides, const std::vector<std::string>& removed)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view name = NameOf(*entry);
        const bool replaced =
            std::any_of(overrides.begin(), overrides.end(), [name](std::string_view o) { return NameOf(o) == name; });
        const bool dropped = std::any_of(removed.begin(), removed.end(),
                                         [name](std::string_view pattern) { return Covers(pattern, name); });
        // Removal applies to inherited entries alone; overrides are added afterwards. So
        // ChildEnvironment can drop the inherited DISPLAY and still set its own, and without a
        // display the child gets none.
        if (!replaced && !dropped)
            result.emplace_back(*entry);
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

std::vector<std::string> ChildEnvironment(const std::optional<std::string>& display,
                                          const std::vector<std::string>& overrides)
{
    // Platform plug-in, scaling and style choices, and the desktop whose
    // theme Qt would borrow, change what the tests see; a Wayland session
    // would take Qt away from our server.
    std::vector<std::string> all = overrides;
    if (display)
        all.push_back("DISPLAY=" + *display);
    return Environment(all, {"DISPLAY", "QT_*", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
                             "DESKTOP_SESSION", "KDE_FULL_SESSION"});
}

std::optional<long> StatusKiB(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(prefix))
            return std::stol(line.substr(prefix.size()));
    }
    return std::nullopt;
}

ReadyPipe::ReadyPipe()
{
    int ends[2];
    // Both ends close on exec; the writer gets its end by having it named as the inherited
    // descriptor.
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
}

ReadyPipe::~ReadyPipe()
{
    close(readEnd_);
    if (writeEnd_ >= 0)
        close(writeEnd_);
}

std::string ReadyPipe::ReadLine(ChildProcess& writer, std::chrono::milliseconds timeout, const std::string& failure)
{
    // Ours closed, the pipe ends when the child does.
    if (writeEnd_ >= 0) {
        close(writeEnd_);
        writeEnd_ = -1;
    }
    std::string line;
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        pollfd ready{readEnd_, POLLIN, 0};
        // Waits in steps of 50 ms so that a writer that has ended, or the deadline, is noticed
        // without any data.
        if (poll(&ready, 1, 50) < 0 && errno != EINTR)
            break;
        if (ready.revents & (POLLIN | POLLHUP)) {
            char c;
            // One byte at a time, so nothing after the newline is taken from the pipe. End of file
            // before a newline drops the partial line and throws.
            if (read(readEnd_, &c, 1) <= 0)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        if (!writer.Running())
            break;
    }
    throw std::runtime_error(failure);
}

std::vector<std::string> WithVariables(std::vector<std::string> environment, const std::vector<std::string>& settings)
{
    for (const std::string& setting : settings) {
        const std::size_t equals = setting.find('=');
        const std::string prefix = setting.substr(0, equals) + "=";
        // The '=' in the prefix keeps HOME from matching HOMEDIR. Old entries go first, so a name
        // given twice ends with its later value.
        std::erase_if(environment, [&prefix](const std::string& entry) { return entry.starts_with(prefix); });
        // A setting without '=' just removes the variable.
        if (equals != std::string::npos)
            environment.push_back(setting);
    }
    return environment;
}

std::string DescribeWaitStatus(int status)
{
    // The status packs its cause into bits: on Linux 256 reads as exit code 1 and 9 as signal 9.
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + (WCOREDUMP(status) ? " (core dumped)" : "");
    return "wait status " + std::to_string(status);
}

} // namespace e2e
