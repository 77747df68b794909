#include <gtest/gtest.h>

#include "AtspiContext.h"
#include "tests/support/AccessibilityBus.h"
#include "tests/support/XSession.h"

#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORTDEMO_E2E_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SORTDEMO_E2E_ASAN)
#include <sanitizer/lsan_interface.h>
// libxdo, GLib and libatspi keep memory for the process's lifetime; leak
// checking is for the program under test.
#define SORTDEMO_E2E_IGNORE_HARNESS_LEAKS() __lsan_disable()
#else
#define SORTDEMO_E2E_IGNORE_HARNESS_LEAKS()
#endif

namespace e2e::atspi {
AtspiContext context;
} // namespace e2e::atspi

// usage: sortdemo_atspi_tests [GoogleTest options] PATH-TO-SORTDEMO
int main(int argc, char** argv)
{
    SORTDEMO_E2E_IGNORE_HARNESS_LEAKS();
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [GoogleTest options] PATH-TO-SORTDEMO\n", argv[0]);
        return 2;
    }
    try {
        using e2e::atspi::context;
        const std::filesystem::path logs = std::filesystem::path(SORTDEMO_ATSPI_OUTPUT_DIR) / "logs";
        std::filesystem::create_directories(logs);
        context.sortdemo = std::filesystem::absolute(argv[1]).string();

        e2e::XSession session(logs.string(), SORTDEMO_ATSPI_OPENBOX_RC);
        e2e::AccessibilityBus bus(logs.string());
        context.session = &session;
        context.bus = &bus;
        // libatspi finds the accessibility bus through this session, not
        // through a display's or the developer's own.
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("AT_SPI_BUS_ADDRESS");
        if (atspi_init() > 1)
            throw std::runtime_error("libatspi cannot start");
        const int result = RUN_ALL_TESTS();
        atspi_exit();
        context.session = nullptr;
        context.bus = nullptr;
        return result;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
