// Starts the program and bare programs of the same toolkits on a private
// Xvfb, round after round, and prints for each: start-up until its main
// window is mapped, a Sort array press until its modal box is mapped, and
// the peak resident memory of the window's run.
//
//   window_bench --qt-ours PATH --qt-bare PATH --xlib PATH [--runs N]
//                [--wine LOADER --wineserver PATH --wineprefix DIR
//                 --win-ours EXE --win-bare-like EXE --win-bare EXE]
//                [--wine32-script PATH --wineprefix32 DIR --win32-ours EXE
//                 --win32-bare-like EXE --win32-bare EXE]
//                [--win-other EXE] [--win32-other EXE] [--wine-cpu N]
//                [--log-dir DIR] [--verbose]
// The Windows programs are compared with the bare Win32 window built like
// them (manifest, version resource, common controls): the 64-bit ones under
// wine64, the 32-bit ones under the 32-bit wine that the script runs (the
// project's wine32.sh). The plain bare window is measured beside them, and
// with --win-other (--win32-other) another build of the program, for
// figures before and after a change taken in the same rounds.
//
// A Windows program's every call into wine's server is a round trip to
// another process; with the two on different CPUs each costs a wake-up
// across CPUs, and a run's time depends on where the scheduler put them
// (the runs fall in two groups some 2 ms apart). --wine-cpu N keeps wine's
// server and every Windows program on CPU N, so that each run pays the same
// for them and the Windows figures have one group.
#include "Stats.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Desktop.h"
#include "tests/support/FormLayout.h"
#include "tests/support/WindowWatcher.h"
#include "tests/support/XSession.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

using e2e::ChildProcess;
using e2e::Clock;
using e2e::Point;

constexpr const char* kTitle = "FormMain. Vashtel";
// Sort array, where the form description puts it; the bare programs put
// their one button in the same place.
constexpr const char* kSortArray = "btnSoftArray";
constexpr double kStartUpRatioLimit = 1.10;
constexpr double kMemoryRatioLimit = 1.10;
constexpr double kPressToBoxLimitMs = 16.0;
// Against the bare window built like ours, the work is the same: each of
// the three within 5 %.
constexpr double kSameWorkRatioLimit = 1.05;

// After the map, time for the first paint, so that the peak includes it
// and the button takes clicks.
constexpr auto kSettle = std::chrono::milliseconds(500);
// Between runs, for what the last program left behind to finish.
constexpr auto kPause = std::chrono::milliseconds(300);
// Before the press, for the pointer's arrival to be drawn; before the
// release, for the press's: so only the release is timed.
constexpr auto kHover = std::chrono::milliseconds(50);
constexpr auto kHold = std::chrono::milliseconds(30);

struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    std::string logFile;
    // A process that works for the program outside its own tree (wine's
    // server), whose CPU time counts as the program's while it runs; 0 for
    // none.
    pid_t server = 0;
};

struct Samples {
    std::vector<double> startUpMs;
    std::vector<double> pressToBoxMs;
    std::vector<double> peakMiB;
    // CPU time of the program's processes and its server over the same
    // spans: what the machine's other work does not stretch.
    std::vector<double> startUpCpuMs;
    std::vector<double> pressToBoxCpuMs;
    std::vector<std::string> problems;
};

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string Fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A program the benchmark starts: its log gathers all its runs, and
// helpers a loader started end with it.
e2e::SpawnOptions Spawn(std::vector<std::string> argv, const std::vector<std::string>& environment,
                        const std::string& logFile)
{
    return {.argv = std::move(argv),
            .environment = environment,
            .logFile = logFile,
            .appendToLog = true,
            .ownProcessGroup = true};
}

// Where the client area lies in `window`, allowing for a frame the program
// draws itself (wine does, with no window manager): equal sides, the rest
// on top.
std::optional<Point> ClientOffset(e2e::Desktop& screen, Window window)
{
    const std::optional<e2e::ScreenRect> outer = screen.ClientRect(window);
    if (!outer)
        return std::nullopt;
    const e2e::FormLayout& form = e2e::FormLayout::Main();
    const int side = std::max(0, (outer->width - form.ClientWidth()) / 2);
    const int top = std::max(0, outer->height - form.ClientHeight() - side);
    return Point{side, top};
}

// Button 1 at `at` in `window`. Buttons act on release, so the click counts
// from just before the release is sent, after `beforeRelease`.
template <class BeforeRelease>
Clock::time_point TimedClick(e2e::Desktop& screen, e2e::WindowWatcher& watcher, Window window, Point at,
                             BeforeRelease beforeRelease)
{
    screen.MovePointer(window, at.x, at.y);
    std::this_thread::sleep_for(kHover);
    screen.PressButton();
    std::this_thread::sleep_for(kHold);
    // Whatever reached us before the release says nothing about the box.
    watcher.Idle(Clock::now());
    beforeRelease();
    const Clock::time_point released = Clock::now();
    screen.ReleaseButton();
    return released;
}

// The process and its descendants: a loader may leave the program to a
// child (the 32-bit wine's script does, through a namespace of its own).
std::vector<pid_t> ProcessTree(pid_t root)
{
    std::map<pid_t, pid_t> parents;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            // After the command's closing parenthesis: state, then the parent.
            const std::size_t close = text.rfind(')');
            if (close == std::string::npos)
                continue;
            char state = 0;
            int parent = 0;
            if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2)
                parents[pid] = parent;
        }
        closedir(proc);
    }
    std::vector<pid_t> tree = {root};
    for (const auto& [pid, parent] : parents) {
        for (pid_t up = parent; up > 1; up = parents.contains(up) ? parents[up] : 0) {
            if (up == root) {
                tree.push_back(pid);
                break;
            }
        }
    }
    return tree;
}

// The highest resident memory of the process and its descendants.
std::optional<long> TreePeakKiB(pid_t root)
{
    std::optional<long> peak;
    for (const pid_t pid : ProcessTree(root)) {
        if (const auto kib = e2e::StatusKiB(pid, "VmHWM"); kib && (!peak || *kib > *peak))
            peak = kib;
    }
    return peak;
}

// The time the threads of the process, its descendants and `server`'s tree
// have run on a CPU, in ms, from the scheduler's own count (nanoseconds,
// unlike the clock ticks of /proc/PID/stat). Threads that have ended are no
// longer counted; the spans measured end before the programs' threads do.
double TreeCpuMs(pid_t root, pid_t server)
{
    std::vector<pid_t> pids = ProcessTree(root);
    if (server > 0) {
        const std::vector<pid_t> more = ProcessTree(server);
        pids.insert(pids.end(), more.begin(), more.end());
    }
    unsigned long long ns = 0;
    for (const pid_t pid : pids) {
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        DIR* directory = opendir(tasks.c_str());
        if (!directory)
            continue;
        while (const dirent* entry = readdir(directory)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
            unsigned long long onCpu = 0;
            if (schedstat >> onCpu)
                ns += onCpu;
        }
        closedir(directory);
    }
    return static_cast<double>(ns) / 1e6;
}

// One run: start, wait for the window, let it settle, read the peak so far
// (the window's open-and-close cost: closing raises no peak), press Sort
// array, wait for the box, close the box, close the window, wait for the end.
void Measure(const Program& program, e2e::Desktop& screen, e2e::WindowWatcher& watcher, Samples* samples, bool verbose,
             std::vector<std::string>& problems)
{
    watcher.Idle(Clock::now());
    const double serverCpuBefore = program.server > 0 ? TreeCpuMs(program.server, 0) : 0;
    ChildProcess child(Spawn(program.argv, program.environment, program.logFile));
    const auto window = watcher.WaitForTitled(kTitle, child.Started() + std::chrono::seconds(60));
    if (!window) {
        problems.push_back("no window titled \"" + std::string(kTitle) + "\" within 60 s");
    } else {
        const double startUpCpu = TreeCpuMs(child.Pid(), program.server) - serverCpuBefore;
        const double startUp = Milliseconds(window->at - child.Started());
        watcher.Idle(Clock::now() + kSettle);
        const std::optional<long> peakKiB = TreePeakKiB(child.Pid());

        std::optional<double> pressToBox;
        std::optional<double> pressToBoxCpu;
        double releasedAt = -1; // s on the steady clock, for matching a system-wide profile
        const std::optional<Point> offset = ClientOffset(screen, window->window);
        if (!offset) {
            problems.push_back("the window's position could not be read");
        } else {
            const Point button = e2e::FormLayout::Main().Centre(kSortArray);
            double cpuAtRelease = 0;
            const Clock::time_point released =
                TimedClick(screen, watcher, window->window, {offset->x + button.x, offset->y + button.y},
                           [&] { cpuAtRelease = TreeCpuMs(child.Pid(), program.server); });
            releasedAt = std::chrono::duration<double>(released.time_since_epoch()).count();
            const auto box = watcher.WaitForTransient(window->window, released + std::chrono::seconds(10));
            if (!box) {
                problems.push_back("no box within 10 s of the press");
            } else {
                pressToBox = Milliseconds(box->at - released);
                pressToBoxCpu = TreeCpuMs(child.Pid(), program.server) - cpuAtRelease;
                watcher.Idle(Clock::now() + std::chrono::milliseconds(100));
                screen.SendDeleteWindow(box->window);
                if (!watcher.WaitForUnmapped(box->window, Clock::now() + std::chrono::seconds(5)))
                    problems.push_back("the box did not close");
            }
        }
        screen.SendDeleteWindow(window->window);
        const auto status = child.WaitForExit(std::chrono::seconds(10));
        if (!status)
            problems.push_back("still running 10 s after its window was closed; killed");
        else if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            problems.push_back("ended with " + e2e::DescribeWaitStatus(*status));

        if (samples && verbose)
            std::fprintf(stderr,
                         "  %s: start-up %.1f ms, press to box %.2f ms, peak %.1f MiB (started at %.6f s, released "
                         "at %.6f s)\n",
                         program.label.c_str(), startUp, pressToBox.value_or(-1), peakKiB.value_or(-1) / 1024.0,
                         std::chrono::duration<double>(child.Started().time_since_epoch()).count(), releasedAt);
        if (samples) {
            samples->startUpMs.push_back(startUp);
            if (pressToBox)
                samples->pressToBoxMs.push_back(*pressToBox);
            if (peakKiB)
                samples->peakMiB.push_back(*peakKiB / 1024.0);
            samples->startUpCpuMs.push_back(startUpCpu);
            if (pressToBoxCpu)
                samples->pressToBoxCpuMs.push_back(*pressToBoxCpu);
        }
    }
}

// A run, with whatever kept it from being measured reported on stderr and
// counted against the program.
void RunOnce(const Program& program, e2e::Desktop& screen, e2e::WindowWatcher& watcher, Samples* samples, bool verbose)
{
    std::vector<std::string> problems;
    try {
        Measure(program, screen, watcher, samples, verbose, problems);
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    if (problems.empty())
        return;
    std::string all;
    for (const std::string& p : problems)
        all += (all.empty() ? "" : "; ") + p;
    std::fprintf(stderr, "  %s%s: %s\n", program.label.c_str(), samples ? "" : " (warm-up)", all.c_str());
    if (samples)
        samples->problems.push_back(all);
}

struct Options {
    int runs = 11;
    bool verbose = false;
    std::string qtOurs;
    std::string qtBare;
    std::string xlib;
    std::string wine;
    std::string wineserver;
    std::string wineprefix;
    std::string winOurs;
    std::string winBareLike;
    std::string winBare;
    std::string wine32Script;
    std::string wineprefix32;
    std::string win32Ours;
    std::string win32BareLike;
    std::string win32Bare;
    std::string winOther;
    std::string win32Other;
    std::string wineCpu;
    std::string logDirectory = ".";
};

Options Parse(int argc, char** argv)
{
    Options o;
    const std::map<std::string, std::string*> paths = {
        {"--qt-ours", &o.qtOurs},
        {"--qt-bare", &o.qtBare},
        {"--xlib", &o.xlib},
        {"--wine", &o.wine},
        {"--wineserver", &o.wineserver},
        {"--wineprefix", &o.wineprefix},
        {"--win-ours", &o.winOurs},
        {"--win-bare", &o.winBare},
        {"--log-dir", &o.logDirectory},
        {"--win-bare-like", &o.winBareLike},
        {"--wine32-script", &o.wine32Script},
        {"--wineprefix32", &o.wineprefix32},
        {"--win32-ours", &o.win32Ours},
        {"--win32-bare-like", &o.win32BareLike},
        {"--win32-bare", &o.win32Bare},
        {"--win-other", &o.winOther},
        {"--win32-other", &o.win32Other},
        {"--wine-cpu", &o.wineCpu},
    };
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--verbose") {
            o.verbose = true;
            --i;
        } else if (i + 1 == argc) {
            throw std::runtime_error(name + " needs a value");
        } else if (name == "--runs") {
            o.runs = std::max(1, std::atoi(argv[i + 1]));
        } else if (auto found = paths.find(name); found != paths.end()) {
            *found->second = argv[i + 1];
        } else {
            throw std::runtime_error("unknown option " + name);
        }
    }
    if (o.qtOurs.empty() || o.qtBare.empty() || o.xlib.empty())
        throw std::runtime_error("--qt-ours, --qt-bare and --xlib are required");
    return o;
}

bool Exists(const std::string& path)
{
    struct stat s;
    return !path.empty() && stat(path.c_str(), &s) == 0;
}

// Why the 64-bit (or 32-bit) Windows programs cannot run, or empty when
// they can.
std::string WindowsSkipReason(const Options& o, bool is32)
{
    if (!Exists(o.wineserver))
        return "wine64 is not installed";
    if (is32 && !Exists(o.wine32Script))
        return o.wine32Script.empty() ? "no 32-bit wine given" : o.wine32Script + " is not there";
    if (!is32 && !Exists(o.wine))
        return "wine64 is not installed";
    std::vector<const std::string*> exes = is32 ? std::vector{&o.win32Ours, &o.win32BareLike, &o.win32Bare}
                                                : std::vector{&o.winOurs, &o.winBareLike, &o.winBare};
    if (const std::string& other = is32 ? o.win32Other : o.winOther; !other.empty())
        exes.push_back(&other);
    for (const std::string* exe : exes) {
        if (!Exists(*exe))
            return exe->empty() ? "no Windows build given" : *exe + " has not been built";
    }
    return {};
}

// `command`, kept on the CPU that --wine-cpu names (taskset runs it in its
// own process, so its pid is the command's).
std::vector<std::string> OnWineCpu(const Options& o, std::vector<std::string> command)
{
    if (!o.wineCpu.empty())
        command.insert(command.begin(), {"taskset", "-c", o.wineCpu});
    return command;
}

// The wine session the Windows programs share: a prefix of their own made
// once, and a server and desktop kept up between runs as a Windows session
// keeps them.
class WineSession {
public:
    // `wine` is the loader's command; `holder` a bare program of its kind.
    WineSession(const Options& o, const std::vector<std::string>& wine, const std::string& holder,
                const std::vector<std::string>& environment, const std::string& log)
        : wineserver_(o.wineserver), environment_(environment), log_(log)
    {
        server_.emplace(Spawn(OnWineCpu(o, {wineserver_, "-f", "-p"}), environment_, log_));
        ChildProcess boot(Spawn(With(wine, {"wineboot", "--init"}), environment_, log_));
        const auto status = boot.WaitForExit(std::chrono::minutes(3));
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
            throw std::runtime_error("wineboot failed; see " + log_);
        desktopHolder_.emplace(Spawn(With(wine, {holder, "--hold-desktop"}), environment_, log_));
    }
    static std::vector<std::string> With(std::vector<std::string> command, const std::vector<std::string>& more)
    {
        command.insert(command.end(), more.begin(), more.end());
        return command;
    }
    ~WineSession()
    {
        // The server's -k ends the holder and wine's own processes too.
        ChildProcess stop(Spawn({wineserver_, "-k"}, environment_, log_));
        stop.WaitForExit(std::chrono::seconds(10));
        server_->WaitForExit(std::chrono::seconds(10));
    }
    pid_t ServerPid() const { return server_->Pid(); }
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;

private:
    std::string wineserver_;
    std::vector<std::string> environment_;
    std::string log_;
    std::optional<ChildProcess> server_;
    std::optional<ChildProcess> desktopHolder_;
};

struct Pair {
    std::string toolkit;
    std::size_t ours;
    std::size_t bare;
    // Each figure against the bare one's, press to box too, within this;
    // zero for the toolkit's own limits.
    double sameWorkLimit = 0;
};

void PrintTables(const std::vector<Program>& programs, const std::vector<Samples>& samples,
                 const std::vector<Pair>& pairs, int runs)
{
    std::printf("\n| Program | Start-up to window mapped, ms | Sort array press to box mapped, ms | Peak RSS "
                "(VmHWM), MiB | Runs with a problem |\n");
    std::printf("|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::printf("| %s | %s | %s | %s | %zu of %d |\n", programs[i].label.c_str(),
                    FormatSummary(Summarize(samples[i].startUpMs), 1).c_str(),
                    FormatSummary(Summarize(samples[i].pressToBoxMs), 2).c_str(),
                    FormatSummary(Summarize(samples[i].peakMiB), 1).c_str(), samples[i].problems.size(), runs);
    }
    std::printf("\nMedian (minimum–maximum) of %d runs after one warm-up run each; the programs take turns, in a "
                "new order each round.\n",
                runs);

    // The same spans as CPU time, where the server's share can be told.
    bool anyServer = false;
    for (const Program& program : programs)
        anyServer = anyServer || program.server > 0;
    if (anyServer) {
        std::printf("\n| Program | CPU time to window mapped, ms | CPU time from the press to the box mapped, ms |\n");
        std::printf("|---|---|---|\n");
        for (std::size_t i = 0; i < programs.size(); ++i) {
            if (programs[i].server <= 0)
                continue;
            std::printf("| %s | %s | %s |\n", programs[i].label.c_str(),
                        FormatSummary(Summarize(samples[i].startUpCpuMs), 1).c_str(),
                        FormatSummary(Summarize(samples[i].pressToBoxCpuMs), 1).c_str());
        }
        std::printf("\nCPU time that the threads of the program's processes and of wine's server spent running "
                    "over the same spans (the scheduler's count): the machine's other work lengthens the spans "
                    "above but hardly this.\n");
        std::printf("\n| CPU time, not a target | Ours | Bare, same toolkit | Ratio |\n");
        std::printf("|---|---|---|---|\n");
        for (const Pair& pair : pairs) {
            if (programs[pair.ours].server <= 0)
                continue;
            const struct {
                const char* what;
                const std::vector<double>& ours;
                const std::vector<double>& bare;
            } rows[] = {
                {"start-up", samples[pair.ours].startUpCpuMs, samples[pair.bare].startUpCpuMs},
                {"press to box", samples[pair.ours].pressToBoxCpuMs, samples[pair.bare].pressToBoxCpuMs},
            };
            for (const auto& row : rows) {
                const auto o = Summarize(row.ours);
                const auto b = Summarize(row.bare);
                if (!o || !b || b->median <= 0)
                    std::printf("| %s %s CPU | n/a | n/a | n/a |\n", pair.toolkit.c_str(), row.what);
                else
                    std::printf("| %s %s CPU | %.1f ms | %.1f ms | %.2fx |\n", pair.toolkit.c_str(), row.what,
                                o->median, b->median, o->median / b->median);
            }
        }
    }

    std::printf("\n| Target | Ours | Bare, same toolkit | Ratio | Limit | |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Pair& pair : pairs) {
        const Samples& ours = samples[pair.ours];
        const Samples& bare = samples[pair.bare];
        struct Row {
            const char* what;
            const std::vector<double>* ours;
            const std::vector<double>* bare;
            const char* unit;
            double limit;
        };
        const double same = pair.sameWorkLimit;
        const Row rows[] = {
            {"start-up", &ours.startUpMs, &bare.startUpMs, "ms", same > 0 ? same : kStartUpRatioLimit},
            {"peak memory", &ours.peakMiB, &bare.peakMiB, "MiB", same > 0 ? same : kMemoryRatioLimit},
        };
        for (const Row& row : rows) {
            const auto o = Summarize(*row.ours);
            const auto b = Summarize(*row.bare);
            if (!o || !b || b->median <= 0) {
                std::printf("| %s %s | n/a | n/a | n/a | ≤ %.2fx | NOT MEASURED |\n", pair.toolkit.c_str(), row.what,
                            row.limit);
                continue;
            }
            const double ratio = o->median / b->median;
            std::printf("| %s %s | %.1f %s | %.1f %s | %.2fx | ≤ %.2fx | %s |\n", pair.toolkit.c_str(), row.what,
                        o->median, row.unit, b->median, row.unit, ratio, row.limit, Verdict(ratio, row.limit, false));
        }
        const auto box = Summarize(ours.pressToBoxMs);
        const auto bareBox = Summarize(bare.pressToBoxMs);
        if (same > 0) {
            if (!box || !bareBox || bareBox->median <= 0) {
                std::printf("| %s press to box | n/a | n/a | n/a | ≤ %.2fx | NOT MEASURED |\n", pair.toolkit.c_str(),
                            same);
            } else {
                const double ratio = box->median / bareBox->median;
                std::printf("| %s press to box | %.2f ms | %.2f ms | %.2fx | ≤ %.2fx | %s |\n", pair.toolkit.c_str(),
                            box->median, bareBox->median, ratio, same, Verdict(ratio, same, false));
            }
            continue;
        }
        if (!box) {
            std::printf("| %s press to box | n/a | n/a | n/a | < %.0f ms | NOT MEASURED |\n", pair.toolkit.c_str(),
                        kPressToBoxLimitMs);
            continue;
        }
        const std::string bareText = bareBox ? Fixed(bareBox->median, 2) + " ms" : "n/a";
        const std::string ratioText =
            bareBox && bareBox->median > 0 ? Fixed(box->median / bareBox->median, 2) + "x" : "n/a";
        std::printf("| %s press to box | %.2f ms | %s | %s | < %.0f ms | %s |\n", pair.toolkit.c_str(), box->median,
                    bareText.c_str(), ratioText.c_str(), kPressToBoxLimitMs,
                    Verdict(box->median, kPressToBoxLimitMs, true));
    }
}

int Main(int argc, char** argv)
{
    const Options o = Parse(argc, argv);
    // No window manager: see WindowWatcher.
    e2e::XSession server(o.logDirectory);
    e2e::WindowWatcher watcher(server.DisplayName());
    std::fprintf(stderr, "window_bench: Xvfb on %s, %d runs\n", server.DisplayName().c_str(), o.runs);

    // Nothing may steer Qt away from this server or change its scale.
    const std::vector<std::string> qtEnvironment = e2e::ChildEnvironment(server.DisplayName(), {"QT_QPA_PLATFORM=xcb"});
    std::vector<Program> programs = {
        {"sortdemo (Qt 6)", {o.qtOurs}, qtEnvironment, o.logDirectory + "/sortdemo.log"},
        {"bare Qt 6 window", {o.qtBare}, qtEnvironment, o.logDirectory + "/bare_qt.log"},
        {"bare Xlib window", {o.xlib}, qtEnvironment, o.logDirectory + "/bare_xlib.log"},
    };
    std::vector<Pair> pairs = {{"Qt", 0, 1}};

    // Each architecture's programs in a wine session of their own.
    std::vector<std::unique_ptr<WineSession>> wines;
    std::vector<std::string> skips;
    struct Architecture {
        bool is32;
        const char* name;
        const char* wineName;
        std::vector<std::string> wine;
        std::string prefix;
        const std::string* ours;
        const std::string* like;
        const std::string* plain;
        const std::string* other;
    };
    const Architecture architectures[] = {
        {false, "64-bit", "wine64", OnWineCpu(o, {o.wine}), o.wineprefix, &o.winOurs, &o.winBareLike, &o.winBare,
         &o.winOther},
        {true, "32-bit", "32-bit wine", OnWineCpu(o, {"/bin/bash", o.wine32Script}), o.wineprefix32, &o.win32Ours,
         &o.win32BareLike, &o.win32Bare, &o.win32Other},
    };
    for (const Architecture& a : architectures) {
        std::string skip = WindowsSkipReason(o, a.is32);
        if (!skip.empty()) {
            skips.push_back(std::string(a.name) + ": " + skip);
            continue;
        }
        const std::vector<std::string> wineEnvironment = e2e::Environment(
            {"DISPLAY=" + server.DisplayName(), "WINEPREFIX=" + a.prefix,
             // Wine's own trace channels, for finding out where its time goes.
             "WINEDEBUG=" + std::string(std::getenv("BENCH_WINEDEBUG") ? std::getenv("BENCH_WINEDEBUG") : "-all"),
             // No offer to install .NET or HTML support in a fresh prefix,
             // no menus for this machine's desktop.
             "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d", "WINESERVER=" + o.wineserver},
            {"WAYLAND_DISPLAY"});
        const std::string tag = a.is32 ? "32" : "";
        try {
            std::fprintf(stderr, "window_bench: preparing the wine prefix %s\n", a.prefix.c_str());
            wines.push_back(std::make_unique<WineSession>(o, a.wine, *a.plain, wineEnvironment,
                                                          o.logDirectory + "/wine" + tag + ".log"));
            const std::string where = std::string(" (") + a.name + ", " + a.wineName + ")";
            pairs.push_back({std::string("Win32 ") + a.name + " (" + a.wineName + ")", programs.size(),
                             programs.size() + 1, kSameWorkRatioLimit});
            const auto with = [&](const std::string& exe) { return WineSession::With(a.wine, {exe}); };
            const pid_t server = wines.back()->ServerPid();
            programs.push_back({"SortDemo.exe" + where, with(*a.ours), wineEnvironment,
                                o.logDirectory + "/sortdemo_exe" + tag + ".log", server});
            programs.push_back({"bare Win32 window built like ours" + where, with(*a.like), wineEnvironment,
                                o.logDirectory + "/bare_win32_like" + tag + ".log", server});
            programs.push_back({"bare Win32 window, plain" + where, with(*a.plain), wineEnvironment,
                                o.logDirectory + "/bare_win32" + tag + ".log", server});
            if (!a.other->empty()) {
                programs.push_back({"SortDemo.exe, the other build" + where, with(*a.other), wineEnvironment,
                                    o.logDirectory + "/sortdemo_other" + tag + ".log", server});
            }
        } catch (const std::exception& e) {
            skips.push_back(std::string(a.name) + ": " + e.what());
        }
    }

    for (const Program& program : programs)
        RunOnce(program, server.Screen(), watcher, nullptr, o.verbose);
    std::vector<Samples> samples(programs.size());
    // A new order each round, the same from one invocation to the next: a
    // program that always followed wine's would pay for wine winding down.
    std::vector<std::size_t> order(programs.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 shuffle(20261215);
    for (int run = 0; run < o.runs; ++run) {
        std::fprintf(stderr, "window_bench: round %d of %d\n", run + 1, o.runs);
        std::shuffle(order.begin(), order.end(), shuffle);
        for (std::size_t i : order) {
            watcher.Idle(Clock::now() + kPause);
            RunOnce(programs[i], server.Screen(), watcher, &samples[i], o.verbose);
        }
    }

    PrintTables(programs, samples, pairs, o.runs);
    for (const std::string& skip : skips) {
        const std::string name = skip.substr(0, skip.find(':'));
        for (const char* what : {"start-up", "peak memory", "press to box"})
            std::printf("| Win32 %s %s | n/a | n/a | n/a | | NOT MEASURED |\n", name.c_str(), what);
    }
    for (const std::string& skip : skips)
        std::printf("\nA Windows build was not measured: %s.\n", skip.c_str());
    // The sessions end before the X server that their desktops are on.
    wines.clear();
    return 0;
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    try {
        return bench::Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_bench: %s\n", e.what());
        return 1;
    }
}
