// Without a reachable X server the program says so in one line and fails.

#include <gtest/gtest.h>

#include "TestContext.h"
#include "tests/support/ChildProcess.h"

#include <X11/Xlib.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A display number that no server answers on, checked the way the program
// will try it.
std::string UnreachableDisplay()
{
    for (int number = 1000; number < 1100; ++number) {
        const std::string name = ":" + std::to_string(number);
        // A lock file marks the number as taken, so with /tmp/.X1000-lock present, :1000 is
        // skipped without connecting and :1001 is tried.
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            continue;
        Display* display = XOpenDisplay(name.c_str());
        if (!display)
            return name;
        // A server answered although it had no lock file, so this connection is closed before the
        // next number is tried.
        XCloseDisplay(display);
    }
    throw std::runtime_error("every display from :1000 to :1099 answers");
}

struct NoDisplay {
    const char* name;
    // A function rather than a value, so that the probing in UnreachableDisplay() runs inside the
    // test. Called while the static table below is initialised, its exception would end the
    // process before main() starts.
    std::optional<std::string> (*display)();
};

// GoogleTest prints the parameter with this; without it, the struct would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const NoDisplay& noDisplay)
{
    return out << noDisplay.name;
}

const NoDisplay kNoDisplays[] = {
    {"Unset", [] { return std::optional<std::string>(); }},
    {"Empty", [] { return std::optional<std::string>(""); }},
    {"Unreachable", [] { return std::optional<std::string>(UnreachableDisplay()); }},
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(NoDisplayTest, PrintsOneLineAndExitsWithOne)
{
    ChildProcess app(SpawnOptions{{Context().sortdemo}, ChildEnvironment(GetParam().display()), {}, true, -1});
    const std::optional<int> status = app.WaitForExit(10s);
    // A timeout has to end the test here, because the checks below dereference status.
    ASSERT_TRUE(status) << "sortdemo still runs without a display";
    const bool killedBySignal = WIFSIGNALED(*status);
    // WEXITSTATUS has a meaning only once WIFEXITED holds, hence the order.
    const bool exitedWithOne = WIFEXITED(*status) && WEXITSTATUS(*status) == 1;
    EXPECT_FALSE(killedBySignal) << DescribeWaitStatus(*status);
    EXPECT_TRUE(exitedWithOne) << DescribeWaitStatus(*status);

    const std::string& err = app.CapturedStderr();
    EXPECT_TRUE(err.starts_with("SortDemo: cannot open display")) << err;
    EXPECT_TRUE(err.ends_with('\n')) << err;
    // With the newline at the end already checked, a count of one means a single line: "a\nb\n"
    // would give 2.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

INSTANTIATE_TEST_SUITE_P(Display, NoDisplayTest, ::testing::ValuesIn(kNoDisplays),
                         [](const ::testing::TestParamInfo<NoDisplay>& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
