// Where no display can be reached the way the environment points, the
// program says so in one line and exits with 1: it never aborts.

#include <gtest/gtest.h>

#include "WaylandContext.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SwaySession.h"

#include <sys/wait.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e::wayland {
namespace {

using namespace std::chrono_literals;

struct Unreachable {
    const char* name;
    std::vector<std::string> environment; // over the compositor's client environment
};

std::ostream& operator<<(std::ostream& out, const Unreachable& unreachable)
{
    return out << unreachable.name;
}

const Unreachable kUnreachables[] = {
    {"NoCompositorOnTheSocket", {"WAYLAND_DISPLAY=wayland-none"}},
    // Qt would abort here (exit 134) if the program left the trying to it.
    {"WaylandAskedForNoCompositor", {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-none"}},
    {"WaylandAskedForNoRuntimeDirectory", {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}},
    // The user's choice is honoured even with a compositor there.
    {"X11AskedForBesideACompositor", {"QT_QPA_PLATFORM=xcb"}},
};

class UnreachableTest : public ::testing::TestWithParam<Unreachable> {};

TEST_P(UnreachableTest, PrintsOneLineAndExitsWithOne)
{
    SwaySession& desktop = *Context().session;
    ChildProcess app(SpawnOptions{desktop.AsClientUser({Context().sortdemo}),
                                  WithVariables(desktop.ClientEnvironment(), GetParam().environment),
                                  {},
                                  true,
                                  -1});
    const std::optional<int> status = app.WaitForExit(10s);
    ASSERT_TRUE(status) << "sortdemo still runs";
    EXPECT_FALSE(WIFSIGNALED(*status)) << DescribeWaitStatus(*status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
    EXPECT_TRUE(desktop.Windows(app.Pid()).empty());

    const std::string& err = app.CapturedStderr();
    EXPECT_TRUE(err.starts_with("SortDemo: cannot open display")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

INSTANTIATE_TEST_SUITE_P(Display, UnreachableTest, ::testing::ValuesIn(kUnreachables),
                         [](const ::testing::TestParamInfo<Unreachable>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace e2e::wayland
