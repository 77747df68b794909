#include <gtest/gtest.h>

#include "tests/support/SwaySession.h"
#include "WaylandContext.h"

#include <cstdio>
#include <exception>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORTDEMO_E2E_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SORTDEMO_E2E_ASAN)
#include <sanitizer/lsan_interface.h>
// libwayland keeps its proxies' memory until the connection ends, which the
// harness leaves to the exit; leak checking is for the program under test.
#define SORTDEMO_E2E_IGNORE_HARNESS_LEAKS() __lsan_disable()
#else
#define SORTDEMO_E2E_IGNORE_HARNESS_LEAKS()
#endif

namespace e2e::wayland {
namespace {

WaylandContext context;

} // namespace

const WaylandContext& Context()
{
    return context;
}

} // namespace e2e::wayland

// usage: sortdemo_wayland_tests [GoogleTest options] PATH-TO-SORTDEMO
int main(int argc, char** argv)
{
    SORTDEMO_E2E_IGNORE_HARNESS_LEAKS();
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [GoogleTest options] PATH-TO-SORTDEMO\n", argv[0]);
        return 2;
    }
    try {
        using e2e::wayland::context;
        const std::filesystem::path output(SORTDEMO_WAYLAND_OUTPUT_DIR);
        context.sortdemo = std::filesystem::absolute(argv[1]).string();
        context.config = SORTDEMO_WAYLAND_SWAY_CONFIG;
        context.screenshots = output / "screenshots";
        context.logs = output / "logs";
        std::filesystem::create_directories(context.screenshots);
        std::filesystem::create_directories(context.logs);

        e2e::wayland::SwaySession session(context.logs.string(), context.config);
        context.session = &session;
        const int result = RUN_ALL_TESTS();
        context.session = nullptr;
        return result;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
