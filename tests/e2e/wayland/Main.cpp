/*
 * Runs the Wayland tests against one sway session: it fills the context that the tests read
 * through Context(), then starts the session with the log folder and configuration from there.
 */
#include <gtest/gtest.h>

#include "WaylandContext.h"
#include "tests/support/EndToEndMain.h"
#include "tests/support/SwaySession.h"

namespace e2e::wayland {
namespace {

WaylandContext context;

} // namespace

const WaylandContext& Context()
{
    return context;
}

} // namespace e2e::wayland

int main(int argc, char** argv)
{
    return e2e::RunEndToEnd(argc, argv, [](const std::string& sortdemo) {
        using e2e::wayland::context;
        const e2e::OutputFolders output(SORTDEMO_WAYLAND_OUTPUT_DIR);
        context.sortdemo = sortdemo;
        context.config = SORTDEMO_WAYLAND_SWAY_CONFIG;
        context.screenshots = output.screenshots;
        context.logs = output.logs;
        e2e::wayland::SwaySession session(context.logs.string(), context.config);
        context.session = &session;
        const int result = RUN_ALL_TESTS();
        // The session is destroyed as this lambda returns, so the shared pointer is cleared first.
        context.session = nullptr;
        return result;
    });
}
