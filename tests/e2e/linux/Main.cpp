/*
 * Runs the X11 window tests in one X session that lasts the whole run, described to them by a
 * context they can read but not change.
 */
#include <gtest/gtest.h>

#include "TestContext.h"
#include "tests/support/EndToEndMain.h"
#include "tests/support/XSession.h"

namespace e2e {
namespace {

TestContext context;

} // namespace

const TestContext& Context()
{
    return context;
}

} // namespace e2e

int main(int argc, char** argv)
{
    return e2e::RunEndToEnd(argc, argv, [](const std::string& sortdemo) {
        const e2e::OutputFolders output(SORTDEMO_E2E_OUTPUT_DIR);
        e2e::context.sortdemo = sortdemo;
        e2e::context.screenshots = output.screenshots;
        e2e::XSession session(output.logs.string(), SORTDEMO_E2E_OPENBOX_RC);
        e2e::context.session = &session;
        const int result = RUN_ALL_TESTS();
        // The session dies with this lambda, so the pointer is cleared first.
        e2e::context.session = nullptr;
        return result;
    });
}
