// The program on a real Wayland compositor (sway, headless), driven with a
// virtual pointer and keyboard: the X11 lane's behaviours, as a Wayland
// desktop shows them.

#include <gtest/gtest.h>

#include "WaylandContext.h"
#include "tests/e2e/MainWindowOnLinux.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FormLayout.h"
#include "tests/support/Poll.h"
#include "tests/support/SwaySession.h"

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace e2e::wayland {
namespace {

using namespace std::chrono_literals;

constexpr char kAppId[] = "org.sortdemo.SortDemo";

constexpr auto kWindowTimeout = 15s;
constexpr auto kUiTimeout = 5s;
constexpr auto kExitTimeout = 10s;
constexpr auto kSteady = 300ms; // a loaded machine's sway can take its time to float a window

SwaySession& Desktop()
{
    return *Context().session;
}

// What the program wrote to standard error, less Qt 6.8's notice of the
// tests' virtual keyboards: wtype's keyboards come and go with each key, and
// the seat offers the program "no keymap" (format 0) in between, which Qt
// reports. A person's keyboard always has a keymap.
std::string ProgramErrors(ChildProcess& app)
{
    std::istringstream captured(app.CapturedStderr());
    std::string errors;
    for (std::string line; std::getline(captured, line);) {
        if (line != "qt.qpa.wayland: unknown keymap format: 0")
            errors += line + '\n';
    }
    return errors;
}

// A display number that no X server answers on: no socket, no lock.
std::string DeadX11Display()
{
    for (int number = 1000; number < 1100; ++number) {
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
            !std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return ":" + std::to_string(number);
    }
    return ":1099";
}

// sway maps a window where its first frame puts it, then floats and centres
// it at the size it settles on: a click aimed before then misses. Waits
// until `probe` gives the same window, focused, in the same place for a
// while; nothing if it does not settle.
template <class Probe> std::optional<SwayWindow> WaitUntilSteady(Probe probe)
{
    std::optional<SwayWindow> last;
    auto since = std::chrono::steady_clock::now();
    return WaitUntil(
        [&]() -> std::optional<SwayWindow> {
            const std::optional<SwayWindow> now = probe();
            const auto time = std::chrono::steady_clock::now();
            const bool same = now && last && now->id == last->id && now->focused && now->frame.x == last->frame.x &&
                              now->frame.y == last->frame.y && now->client.width == last->client.width &&
                              now->client.height == last->client.height;
            if (!same)
                since = time;
            last = now;
            return same && time - since >= kSteady ? now : std::nullopt;
        },
        kUiTimeout);
}

::testing::AssertionResult EndsWith(ChildProcess& app, int expected)
{
    const std::optional<int> status = app.WaitForExit(kExitTimeout);
    if (!status) {
        app.Stop(500ms);
        return ::testing::AssertionFailure()
               << "sortdemo still ran " << kExitTimeout.count() << " s later; it has been killed";
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != expected)
        return ::testing::AssertionFailure()
               << "sortdemo ended with " << DescribeWaitStatus(*status) << "; " << app.CapturedStderr();
    return ::testing::AssertionSuccess();
}

class WaylandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Context().session, nullptr);
        Start(Desktop(), ExtraEnvironment());
    }

    void TearDown() override { app_.reset(); }

    // Settings a fixture adds to the program's environment.
    virtual std::vector<std::string> ExtraEnvironment() const { return {}; }
    // A file for the program's output, or none.
    virtual std::string LogFile() const { return {}; }

    void Start(SwaySession& desktop, const std::vector<std::string>& extra)
    {
        const std::vector<std::string> environment = WithVariables(desktop.ClientEnvironment(), extra);
        app_.emplace(
            SpawnOptions{desktop.AsClientUser({Context().sortdemo}), environment, LogFile(), LogFile().empty(), -1});
        const std::optional<SwayWindow> main = WaitUntil(
            [this, &desktop]() -> std::optional<SwayWindow> {
                for (const SwayWindow& window : desktop.Windows(app_->Pid())) {
                    if (window.title == kCaption)
                        return window;
                }
                return std::nullopt;
            },
            kWindowTimeout);
        ASSERT_TRUE(main) << "no window captioned \"" << kCaption << "\" appeared; sortdemo "
                          << (app_->Running() ? "runs" : "ended") << "; " << app_->CapturedStderr();
        mainId_ = main->id;
        // Keys typed before the window has the focus would go elsewhere.
        ASSERT_TRUE(WaitUntilSteady([&desktop, this]() -> std::optional<SwayWindow> {
            for (const SwayWindow& window : desktop.Windows(app_->Pid())) {
                if (window.id == mainId_)
                    return window;
            }
            return std::nullopt;
        })) << "the main window did not settle with the keyboard focus";
    }

    std::optional<SwayWindow> Window(long id) const
    {
        for (const SwayWindow& window : Desktop().Windows(app_->Pid())) {
            if (window.id == id)
                return window;
        }
        return std::nullopt;
    }

    std::optional<SwayWindow> Main() const { return Window(mainId_); }

    // Any other window of the program: its box.
    std::optional<SwayWindow> OpenBox() const
    {
        for (const SwayWindow& window : Desktop().Windows(app_->Pid())) {
            if (window.id != mainId_)
                return window;
        }
        return std::nullopt;
    }

    std::optional<SwayWindow> WaitForFocusedBox() const
    {
        return WaitUntilSteady([this] { return OpenBox(); });
    }

    bool WaitForNoBox() const
    {
        return WaitUntil([this] { return !OpenBox(); }, kUiTimeout);
    }

    void Click(const char* button, int clientWidth = kClientWidth, int clientHeight = kClientHeight)
    {
        const std::optional<SwayWindow> main = Main();
        ASSERT_TRUE(main) << "the main window is gone";
        const Point point = FormLayout::Main().Centre(button, clientWidth, clientHeight);
        Desktop().Click(main->client.x + point.x, main->client.y + point.y);
    }

    // The names of the buttons that show the keyboard focus, in tab order.
    std::string FocusedButtons() const
    {
        const std::optional<SwayWindow> main = Main();
        if (!main)
            return "(no window)";
        std::string focused;
        for (const main_form::Control& control : main_form::kControls) {
            const FramePoint frame = FocusFramePoint(control);
            const std::optional<unsigned long> pixel =
                Desktop().Pixel(main->client.x + frame.x, main->client.y + frame.y);
            if (pixel && IsFocusFrame(*pixel))
                focused += (focused.empty() ? "" : ", ") + std::string(control.name);
        }
        return focused;
    }

    // Types `keys`, each once the button it is meant for shows the focus.
    ::testing::AssertionResult TypeKeys(const std::vector<Keystroke>& keys) const
    {
        for (const Keystroke& press : keys) {
            if (press.focused && !WaitUntil([&] { return FocusedButtons() == press.focused; }, kUiTimeout))
                return ::testing::AssertionFailure() << "before " << press.key << " the focus is on \""
                                                     << FocusedButtons() << "\", not on " << press.focused;
            Desktop().Key(press.key);
        }
        return ::testing::AssertionSuccess();
    }

    void ClickBoxOk(const SwayWindow& box)
    {
        Desktop().Click(box.client.x + box.client.width / 2, box.client.y + box.client.height - kBoxButtonFromBottom);
    }

    static void SaveScreenshot(const std::string& name, const LayoutRect& area)
    {
        const std::string path = (Context().screenshots / (name + ".png")).string();
        EXPECT_TRUE(Desktop().Screenshot(path, area)) << "no screenshot in " << path;
    }

    std::optional<ChildProcess> app_;
    long mainId_ = 0;
};

TEST_F(WaylandTest, MainWindowShowsItsCaptionSizeAndAppId)
{
    const std::optional<SwayWindow> main = Main();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->title, kCaption);
    // The desktop entry's name: docks find the launcher and the icon by it.
    EXPECT_EQ(main->appId, kAppId);
    EXPECT_EQ(main->client.width, kClientWidth);
    EXPECT_EQ(main->client.height, kClientHeight);
    SaveScreenshot("wayland-window", main->frame);
    Click(kOk);
    EXPECT_TRUE(EndsWith(*app_, 0));
}

// With the protocol traced, to see whom the box names as its parent.
class WaylandBoxTest : public WaylandTest {
protected:
    std::vector<std::string> ExtraEnvironment() const override { return {"WAYLAND_DEBUG=1"}; }
    std::string LogFile() const override { return (Context().logs / "wayland-box-protocol.log").string(); }

    // The xdg_toplevel ids of the window titled `title` and of the one whose
    // parent it is, from the protocol trace.
    static std::pair<std::string, std::string> ToplevelAndChild(const std::string& title)
    {
        std::ifstream trace(Context().logs / "wayland-box-protocol.log");
        // An object is "xdg_toplevel@12" in libwayland's trace before 1.23,
        // "xdg_toplevel#12" from 1.23 on.
        const std::regex titled("-> (xdg_toplevel[@#][0-9]+)\\.set_title\\(\"" +
                                std::regex_replace(title, std::regex("[.]"), "\\.") + "\"\\)");
        const std::regex parented("-> (xdg_toplevel[@#][0-9]+)\\.set_parent\\((xdg_toplevel[@#][0-9]+)\\)");
        std::string toplevel;
        std::string child;
        std::smatch match;
        for (std::string line; std::getline(trace, line);) {
            if (std::regex_search(line, match, titled))
                toplevel = match[1];
            else if (std::regex_search(line, match, parented) && !toplevel.empty() && match[2] == toplevel)
                child = match[1];
        }
        return {toplevel, child};
    }
};

TEST_F(WaylandBoxTest, SortArrayShowsAnUntitledModalBoxOverTheWindow)
{
    Click(kSortArray);
    const std::optional<SwayWindow> box = WaitForFocusedBox();
    ASSERT_TRUE(box) << "no box took the focus";
    EXPECT_EQ(box->title, "");
    EXPECT_EQ(box->appId, kAppId);
    const std::optional<SwayWindow> main = Main();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->client.Contains(box->frame)) << "the box is not over the main window";
    const auto [mainToplevel, child] = ToplevelAndChild(kCaption);
    ASSERT_FALSE(mainToplevel.empty()) << "no titled toplevel in the protocol trace";
    EXPECT_FALSE(child.empty()) << "no window named " << mainToplevel << " as its parent";
    SaveScreenshot("wayland-box", main->frame);
    ClickBoxOk(*box);
    ASSERT_TRUE(WaitForNoBox()) << "a click on the box's OK did not dismiss it";

    // The main window takes no input while the box is up: had this click
    // reached OK, the program would end.
    Click(kSortArray);
    const std::optional<SwayWindow> again = WaitForFocusedBox();
    ASSERT_TRUE(again) << "Sort array no longer opens the box";
    Click(kOk);
    // sway focuses (and raises) the window clicked; the box takes the focus
    // back, so that keys go on reaching it.
    ASSERT_TRUE(WaitForFocusedBox()) << "the box did not get the focus back";
    Desktop().Key("Return");
    ASSERT_TRUE(WaitForNoBox()) << "Return did not dismiss the box";
    EXPECT_TRUE(app_->Running()) << "the click on OK behind the box reached OK";

    Click(kOk);
    EXPECT_TRUE(EndsWith(*app_, 0));
}

TEST_F(WaylandTest, ResizedWindowKeepsButtonsAtTheRightEdge)
{
    constexpr int kWidth = 900;
    constexpr int kHeight = 700;
    // sway sizes the frame: the title bar and the border come on top.
    const std::optional<SwayWindow> before = Main();
    ASSERT_TRUE(before);
    const int frameWidth = kWidth + before->frame.width - before->client.width;
    const int frameHeight = kHeight + before->frame.height - before->client.height;
    ASSERT_TRUE(Desktop().Command("[con_id=" + std::to_string(mainId_) + "] resize set width " +
                                  std::to_string(frameWidth) + " px height " + std::to_string(frameHeight) + " px"));
    const std::optional<SwayWindow> main = WaitUntilSteady([this]() -> std::optional<SwayWindow> {
        const std::optional<SwayWindow> main = Main();
        return main && main->client.width == kWidth && main->client.height == kHeight ? main : std::nullopt;
    });
    ASSERT_TRUE(main) << "the window did not take the size " << kWidth << "x" << kHeight;
    SaveScreenshot("wayland-resized", main->frame);

    Click(kSortArray, kWidth, kHeight);
    ASSERT_TRUE(WaitForFocusedBox()) << "no box from a click where Sort array should be now";
    Desktop().Key("Escape");
    ASSERT_TRUE(WaitForNoBox());
    Click(kOk, kWidth, kHeight);
    EXPECT_TRUE(EndsWith(*app_, 0));
}

class WaylandEndingTest : public WaylandTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(WaylandEndingTest, EndsTheProgramWithExitCodeZero)
{
    const Ending& ending = GetParam();
    switch (ending.how) {
    case Ending::Click:
        Click(ending.button);
        break;
    case Ending::Keys:
        ASSERT_TRUE(TypeKeys(ending.keys));
        break;
    case Ending::DesktopClose:
        // What the title bar's close or a taskbar's "Close" asks: xdg_toplevel.close.
        ASSERT_TRUE(Desktop().Command("[con_id=" + std::to_string(mainId_) + "] kill"));
        break;
    }
    EXPECT_TRUE(EndsWith(*app_, 0));
    // A quiet end: no warning from the toolkit's teardown, no leak report.
    EXPECT_EQ(ProgramErrors(*app_), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, WaylandEndingTest, ::testing::ValuesIn(DesktopEndings()), EndingName);

// Where the environment offers Wayland, the program takes it, whatever
// DISPLAY says, unless QT_QPA_PLATFORM says otherwise.
struct WaylandChoice {
    const char* name;
    std::vector<std::string> environment;
};

std::ostream& operator<<(std::ostream& out, const WaylandChoice& choice)
{
    return out << choice.name;
}

const WaylandChoice kWaylandChoices[] = {
    // Qt would take Wayland here too, but the start-up's X check failed first.
    {"BesideADeadX11Display", {"DISPLAY=" + DeadX11Display()}},
    {"AskedFor", {"QT_QPA_PLATFORM=wayland"}},
    {"SecondInTheListAskedFor", {"QT_QPA_PLATFORM=xcb;wayland"}},
};

class WaylandChoiceTest : public WaylandTest, public ::testing::WithParamInterface<WaylandChoice> {
protected:
    std::vector<std::string> ExtraEnvironment() const override { return GetParam().environment; }
};

TEST_P(WaylandChoiceTest, OpensTheWindowOnTheCompositor)
{
    Click(kOk);
    EXPECT_TRUE(EndsWith(*app_, 0));
}

INSTANTIATE_TEST_SUITE_P(Environment, WaylandChoiceTest, ::testing::ValuesIn(kWaylandChoices),
                         [](const ::testing::TestParamInfo<WaylandChoice>& info) {
                             return std::string(info.param.name);
                         });

// The compositor going away ends the program, which has nothing left to
// show on, with 1: a compositor of its own, so that the others go on. Qt's
// Wayland client would end it with 1 too, through _exit() as the program
// does (Qt 6.4; 255 in Qt 6.8): the probe preloaded into the program names
// the module that called _exit(), which must be the program's own.
TEST(WaylandCompositorTest, ItsDeathEndsTheProgramWithExitCodeOne)
{
    const std::filesystem::path logs = Context().logs / "dying";
    std::filesystem::create_directories(logs);
    SwaySession own(logs.string(), Context().config);
    std::vector<std::string> environment = own.ClientEnvironment();
    environment.push_back("LD_PRELOAD=" + own.ReadableByClient(SORTDEMO_EXIT_PROBE));
    // A sanitized build's runtime must otherwise come first of all.
    const auto asan = std::find_if(environment.begin(), environment.end(),
                                   [](const std::string& v) { return v.starts_with("ASAN_OPTIONS="); });
    if (asan != environment.end())
        *asan += ":verify_asan_link_order=0";
    else
        environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    ChildProcess app(SpawnOptions{own.AsClientUser({Context().sortdemo}), environment, {}, true, -1});
    ASSERT_TRUE(WaitUntil([&] { return !own.Windows(app.Pid()).empty(); }, kWindowTimeout))
        << "no window appeared; " << app.CapturedStderr();
    own.Kill();
    EXPECT_TRUE(EndsWith(app, 1)) << app.CapturedStderr();
    // One reason, and nothing else: no crash report, no leak report. Qt's
    // reading thread and its main thread may both notice the broken
    // connection; the program ends once, through its own _exit().
    std::istringstream err(ProgramErrors(app));
    std::set<std::string> lines;
    std::vector<std::string> ends;
    for (std::string line; std::getline(err, line);) {
#ifdef SORTDEMO_WAYLAND_FOREIGN_SETPRIV
        // The build machine's setpriv says that its loader left the probe out.
        if (line.starts_with("ERROR: ld.so: object ") && line.ends_with("from LD_PRELOAD cannot be preloaded "
                                                                        "(cannot open shared object file): ignored."))
            continue;
#endif
        if (line.starts_with("exit_probe: "))
            ends.push_back(line);
        else
            lines.insert(line);
    }
    ASSERT_EQ(ends.size(), 1u) << app.CapturedStderr();
    EXPECT_TRUE(ends[0].ends_with("sortdemo")) << "the program did not end itself: " << ends[0];
    EXPECT_EQ(lines.size(), 1u) << app.CapturedStderr();
}

} // namespace
} // namespace e2e::wayland
