/*
 * Runs the screen reader tests against one private X session and one accessibility bus, shared by
 * the whole run through the global context.
 */
#include <gtest/gtest.h>

#include "AtspiContext.h"
#include "tests/support/AccessibilityBus.h"
#include "tests/support/EndToEndMain.h"
#include "tests/support/XSession.h"

#include <atspi/atspi.h>

#include <cstdlib>
#include <stdexcept>

namespace e2e::atspi {
AtspiContext context;
} // namespace e2e::atspi

int main(int argc, char** argv)
{
    return e2e::RunEndToEnd(argc, argv, [](const std::string& sortdemo) {
        using e2e::atspi::context;
        const e2e::OutputFolders output(SORTDEMO_ATSPI_OUTPUT_DIR);
        context.sortdemo = sortdemo;
        e2e::XSession session(output.logs.string(), SORTDEMO_ATSPI_OPENBOX_RC);
        e2e::AccessibilityBus bus(output.logs.string());
        context.session = &session;
        context.bus = &bus;
        // libatspi finds the accessibility bus through this session, not
        // through a display's or the developer's own.
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("AT_SPI_BUS_ADDRESS");
        // libatspi returns 0 when it starts and 1 when it was already initialised, so 2 or more is
        // a failure.
        if (atspi_init() > 1)
            throw std::runtime_error("libatspi cannot start");
        const int result = RUN_ALL_TESTS();
        atspi_exit();
        // The session and the bus are locals of this lambda, destroyed on return, bus first; the
        // global pointers must not outlive them.
        context.session = nullptr;
        context.bus = nullptr;
        return result;
    });
}
