#include <gtest/gtest.h>

#include "TestContext.h"
#include "tests/support/XSession.h"

#include <cstdio>
#include <exception>

#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
#include <sanitizer/lsan_interface.h>
// libxdo's window search and keyboard map are never freed by libxdo itself;
// leak checking is for the program under test, which keeps it.
#define SORTDEMO_E2E_IGNORE_HARNESS_LEAKS() __lsan_disable()
#else
#define SORTDEMO_E2E_IGNORE_HARNESS_LEAKS()
#endif

namespace e2e {
namespace {

TestContext context;

} // namespace

const TestContext& Context()
{
    return context;
}

} // namespace e2e

// usage: sortdemo_e2e_tests [GoogleTest options] PATH-TO-SORTDEMO
int main(int argc, char** argv)
{
    SORTDEMO_E2E_IGNORE_HARNESS_LEAKS();
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [GoogleTest options] PATH-TO-SORTDEMO\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path output(SORTDEMO_E2E_OUTPUT_DIR);
        e2e::context.sortdemo = std::filesystem::absolute(argv[1]).string();
        e2e::context.screenshots = output / "screenshots";
        std::filesystem::create_directories(e2e::context.screenshots);
        std::filesystem::create_directories(output / "logs");

        e2e::XSession session((output / "logs").string(), SORTDEMO_E2E_OPENBOX_RC);
        e2e::context.session = &session;
        const int result = RUN_ALL_TESTS();
        e2e::context.session = nullptr;
        return result;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
