// Start-up on Wayland: the program and a bare Qt window, taking turns on a
// private headless sway, each timed from its start until sway reports its
// window mapped. Prints a markdown table and the target's row.
//
//   wayland_bench --ours PATH --bare PATH --config SWAY-CONFIG [--runs N] [--log-dir DIR]
#include "Stats.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SwaySession.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr double kStartUpRatioLimit = 1.10;
constexpr auto kMapTimeout = 20s;
// After the map, time for the first paint; between runs, for what the last
// program left behind to finish.
constexpr auto kSettle = 300ms;

struct Program {
    std::string label;
    std::string path;
    std::vector<std::string> environment; // over the compositor's client environment
    std::vector<double> startUpMs;
};

std::optional<double> StartOnce(e2e::wayland::SwaySession& sway, e2e::wayland::WindowEvents& events,
                                const Program& program)
{
    const std::vector<std::string> environment = e2e::WithVariables(sway.ClientEnvironment(), program.environment);
    const auto started = std::chrono::steady_clock::now();
    e2e::ChildProcess child(e2e::SpawnOptions{sway.AsClientUser({program.path}), environment, {}, false, -1});
    const std::optional<std::chrono::steady_clock::time_point> mapped =
        events.WaitForNewWindow(child.Pid(), kMapTimeout);
    std::this_thread::sleep_for(kSettle);
    child.Stop(2s);
    std::this_thread::sleep_for(kSettle);
    if (!mapped)
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(*mapped - started).count();
}

int Run(int argc, char** argv)
{
    std::string ours, bare, config, logDir = std::filesystem::temp_directory_path().string();
    int runs = 11;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--ours")
            ours = value;
        else if (option == "--bare")
            bare = value;
        else if (option == "--config")
            config = value;
        else if (option == "--runs")
            runs = std::stoi(value);
        else if (option == "--log-dir")
            logDir = value;
    }
    if (ours.empty() || bare.empty() || config.empty()) {
        std::fprintf(stderr, "usage: %s --ours PATH --bare PATH --config SWAY-CONFIG [--runs N] [--log-dir DIR]\n",
                     argv[0]);
        return 2;
    }

    e2e::wayland::SwaySession sway(logDir, config);
    const std::unique_ptr<e2e::wayland::WindowEvents> events = sway.WatchWindows();
    // The program finds Wayland by itself; the bare window is told, as Qt
    // takes X11 unless the session says otherwise.
    std::vector<Program> programs{{"sortdemo (Qt 6)", ours, {}, {}},
                                  {"bare Qt 6 window", bare, {"QT_QPA_PLATFORM=wayland"}, {}}};
    for (Program& program : programs) {
        const std::optional<double> warmUp = StartOnce(sway, *events, program);
        std::fprintf(stderr, "  %s (warm-up): %s\n", program.label.c_str(),
                     warmUp ? std::to_string(*warmUp).c_str() : "no window");
    }
    int failures = 0;
    for (int round = 0; round < runs; ++round) {
        // The programs take turns, in a new order each round.
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& program = programs[(k + static_cast<std::size_t>(round)) % programs.size()];
            if (const std::optional<double> ms = StartOnce(sway, *events, program))
                program.startUpMs.push_back(*ms);
            else
                ++failures;
        }
    }

    std::printf("| Program (Wayland, headless sway) | Start-up to window mapped, ms |\n|---|---|\n");
    std::optional<Summary> summaries[2];
    for (std::size_t i = 0; i < programs.size(); ++i) {
        summaries[i] = Summarize(programs[i].startUpMs);
        std::printf("| %s | %s |\n", programs[i].label.c_str(), FormatSummary(summaries[i], 1).c_str());
    }
    std::printf("\n");
    if (summaries[0] && summaries[1]) {
        const double ratio = summaries[0]->median / summaries[1]->median;
        std::printf("| Qt start-up on Wayland | %.1f ms | %.1f ms | %.2fx | ≤ %.2fx | %s |\n", summaries[0]->median,
                    summaries[1]->median, ratio, kStartUpRatioLimit, Verdict(ratio, kStartUpRatioLimit, false));
    } else {
        std::printf("| Qt start-up on Wayland | n/a | n/a | n/a | ≤ %.2fx | NOT MEASURED |\n", kStartUpRatioLimit);
    }
    if (failures)
        std::fprintf(stderr, "%d runs showed no window\n", failures);
    return 0;
}

} // namespace
} // namespace bench

int main(int argc, char** argv)
{
    try {
        return bench::Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
