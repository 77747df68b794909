/*
 * Prepares the output folders and wraps a test program's run, turning a bad command line or a
 * failed set-up into a message and an exit code.
 */
#include "EndToEndMain.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature.
#define SORTDEMO_E2E_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORTDEMO_E2E_ASAN 1
#endif
#endif
#ifdef SORTDEMO_E2E_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace e2e {

OutputFolders::OutputFolders(const std::filesystem::path& root) : screenshots(root / "screenshots"), logs(root / "logs")
{
    std::filesystem::create_directories(screenshots);
    std::filesystem::create_directories(logs);
}

int RunEndToEnd(int argc, char** argv, const std::function<int(const std::string& sortdemo)>& run)
{
#ifdef SORTDEMO_E2E_ASAN
    // libxdo, libwayland, GLib and libatspi keep memory until the process
    // ends; leak checking is for the program under test.
    __lsan_disable();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has removed its own options by now, so `PROGRAM --gtest_filter=X PATH`
    // arrives here with argc 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [GoogleTest options] PATH-TO-SORTDEMO\n", argv[0]);
        return 2;
    }
    try {
        // Inside the try because making the path absolute can throw too.
        return run(std::filesystem::absolute(argv[1]).string());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}

} // namespace e2e
