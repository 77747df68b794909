/*
 * Starts a program by fork and exec, waits for it up to a deadline and kills it with its process
 * group; two free functions build an environment and read a field from /proc. The constructor
 * records the pid, and waiting and killing share a flag that says whether that pid has been
 * reaped. Once it has, the kernel may give the number to another process, so it must not be
 * signalled again.
 */
#include "Child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace bench {
namespace {

// The pointers lead into the given strings, which must outlive the result unchanged. The closing
// null is the end mark exec needs in both arrays.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string NameOf(const std::string& assignment)
{
    return assignment.substr(0, assignment.find('='));
}

} // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const std::string& logFile, int keepFd)
{
    // Everything the child needs is made before the clock starts.
    std::vector<std::string> args = argv;
    std::vector<std::string> env = environment;
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const pid_t parent = getpid();

    started_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) {
        if (log >= 0)
            close(log);
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        // The death signal covers a parent that dies from here on; the comparison below catches
        // one that died between fork and this call.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        // With a group of its own, the child's pid is also the group id that Kill signals.
        setpgid(0, 0);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, STDIN_FILENO);
        // Clears close-on-exec in the child's descriptor table only; the parent's descriptor keeps
        // its flag.
        if (keepFd >= 0)
            fcntl(keepFd, F_SETFD, 0);
        execvpe(argp[0], argp.data(), envp.data());
        // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    if (log >= 0)
        close(log);
}

Child::~Child()
{
    Kill();
}

std::optional<int> Child::WaitForExit(Clock::time_point deadline)
{
    for (;;) {
        int status = 0;
        // Looks before testing the deadline, so even a deadline already past gets one check. An
        // exit is noticed about 2 ms late at worst, plus scheduling delay.
        const pid_t got = waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            reaped_ = true;
            return status;
        }
        if (got < 0 && errno != EINTR)
            return std::nullopt;
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Child::Kill()
{
    if (pid_ <= 0 || reaped_)
        return;
    // The whole group: a loader may have started helpers of its own.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

// With PATH=/bin inherited and PATH=/opt in the overrides, the inherited entry is dropped and the
// override appended, so the name is not listed twice.
std::vector<std::string> Environment(const std::vector<std::string>& overrides, const std::vector<std::string>& removed)
{
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = NameOf(entry);
        bool drop = false;
        for (const std::string& r : removed)
            drop = drop || r == name;
        for (const std::string& o : overrides)
            drop = drop || NameOf(o) == name;
        if (!drop)
            result.push_back(entry);
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

std::optional<long> StatusKiB(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line)) {
        // The colon in the prefix keeps a name from matching a longer one that starts the same;
        // stol skips the blanks and stops before the unit.
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return std::nullopt;
}

} // namespace bench
