// The program on a real X server, driven with the pointer and keyboard.

#include <gtest/gtest.h>

#include "TestContext.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Desktop.h"
#include "tests/support/FormLayout.h"
#include "tests/support/Poll.h"
#include "tests/support/XSession.h"

#include <sys/wait.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr char kCaption[] = "FormMain. Vashtel";
constexpr char kCaptionPattern[] = "^FormMain\\. Vashtel$";
constexpr int kClientWidth = 714;
constexpr int kClientHeight = 614;

constexpr auto kWindowTimeout = 15s; // start-up of a Qt program on a busy machine
constexpr auto kUiTimeout = 5s;      // a box, the focus or a new size to arrive
constexpr auto kExitTimeout = 10s;
constexpr auto kSteadyFocus = 150ms;

// The buttons by their names in the form description, which says where they are.
constexpr char kOk[] = "btnOk";
constexpr char kCancel[] = "btnCancel";
constexpr char kSortArray[] = "btnSoftArray";

// X cannot tell where Qt drew the box's only button: it sits in the bottom
// right corner, 11 px in from both edges, about 80 x 24. Aim at its middle.
constexpr int kBoxButtonFromRight = 11 + 40;
constexpr int kBoxButtonFromBottom = 11 + 12;

class SortDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Context().session, nullptr);
        app_.emplace(SpawnOptions{
            {Context().sortdemo}, ChildEnvironment(Screen().DisplayName(), ExtraEnvironment()), {}, false, -1});
        main_ = WaitUntil(
            [this] {
                const std::vector<Window> found = Screen().VisibleWindows(app_->Pid(), kCaptionPattern);
                return found.empty() ? Window(None) : found.front();
            },
            kWindowTimeout);
        ASSERT_NE(main_, Window(None)) << "no window captioned \"" << kCaption << "\" appeared";
        // Keys typed before the window has the focus would go elsewhere.
        ASSERT_TRUE(WaitForFocus(main_)) << "the main window did not get the keyboard focus";
    }

    // The ChildProcess ends a program that a failed test left running.
    void TearDown() override { app_.reset(); }

    // Settings a fixture adds to the program's environment.
    virtual const std::vector<std::string>& ExtraEnvironment() const
    {
        static const std::vector<std::string> none;
        return none;
    }

    static Desktop& Screen() { return Context().session->Screen(); }

    bool WaitForFocus(Window window)
    {
        return WaitUntil([window] { return Screen().FocusedWindow() == window; }, kUiTimeout);
    }

    // The focus stays on `window` for a while, beyond any brief handing on.
    bool WaitForSteadyFocus(Window window)
    {
        auto since = std::chrono::steady_clock::now();
        return WaitUntil(
            [window, &since] {
                const auto now = std::chrono::steady_clock::now();
                if (Screen().FocusedWindow() != window)
                    since = now;
                return now - since >= kSteadyFocus;
            },
            kUiTimeout);
    }

    // The middle of `button`: in a client of the description's size on a
    // screen of `scale` times the density, or in a client resized to
    // `clientWidth` x `clientHeight`.
    void Click(const char* button, double scale = 1.0) { ClickAt(Scaled(FormLayout::Main().Centre(button), scale)); }
    void Click(const char* button, int clientWidth, int clientHeight)
    {
        ClickAt(FormLayout::Main().Centre(button, clientWidth, clientHeight));
    }
    void ClickAt(Point point) { Screen().Click(main_, point.x, point.y); }

    void TypeKeys(const std::vector<const char*>& keys)
    {
        for (const char* key : keys)
            Screen().Key(key);
    }

    std::optional<Window> OpenBox() const
    {
        for (Window window : Screen().VisibleWindows(app_->Pid())) {
            if (Screen().TransientFor(window) == main_)
                return window;
        }
        return std::nullopt;
    }

    Window WaitForBox()
    {
        return WaitUntil([this] { return OpenBox(); }, kUiTimeout).value_or(None);
    }

    // A box that holds the focus for good, ready for keys.
    Window WaitForFocusedBox()
    {
        const Window box = WaitForBox();
        return box != None && WaitForSteadyFocus(box) ? box : None;
    }

    bool WaitForNoBox()
    {
        return WaitUntil([this] { return !OpenBox(); }, kUiTimeout);
    }

    ::testing::AssertionResult ExitsWith(int expected)
    {
        const std::optional<int> status = app_->WaitForExit(kExitTimeout);
        if (!status) {
            app_->Stop(500ms);
            return ::testing::AssertionFailure()
                   << "sortdemo still ran " << kExitTimeout.count() << " s later; it has been killed";
        }
        if (!WIFEXITED(*status) || WEXITSTATUS(*status) != expected)
            return ::testing::AssertionFailure() << "sortdemo ended with " << DescribeWaitStatus(*status);
        return ::testing::AssertionSuccess();
    }

    // A new window, or the part a resize adds, is black until Qt paints it;
    // the far corner is the form's or box's face once it has.
    static bool WaitUntilPainted(Window window)
    {
        return WaitUntil(
            [window] {
                const std::optional<ScreenRect> client = Screen().ClientRect(window);
                if (!client)
                    return false;
                const std::optional<unsigned long> corner =
                    Screen().Pixel(window, client->width - 2, client->height - 2);
                return corner && *corner != 0x000000;
            },
            kUiTimeout);
    }

    // A picture of the whole screen once `window` has been painted.
    static void SaveScreenshot(const std::string& name, Window window)
    {
        EXPECT_TRUE(WaitUntilPainted(window)) << "the window stayed black";
        const std::string path = (Context().screenshots / (name + ".png")).string();
        EXPECT_TRUE(Screen().Screenshot(path)) << "no screenshot in " << path;
    }

    std::optional<ChildProcess> app_;
    Window main_ = None;
};

TEST_F(SortDemoTest, MainWindowShowsItsCaptionSizeAndClass)
{
    EXPECT_EQ(Screen().StringProperty(main_, "WM_NAME"), kCaption);
    EXPECT_EQ(Screen().StringProperty(main_, "_NET_WM_NAME"), kCaption);
    const std::vector<std::string> expectedClass{"sortdemo", "SortDemo"};
    EXPECT_EQ(Screen().WmClass(main_), expectedClass);
    const std::optional<ScreenRect> client = Screen().ClientRect(main_);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->width, kClientWidth);
    EXPECT_EQ(client->height, kClientHeight);
    SaveScreenshot("main-window", main_);
}

struct BoxOpening {
    const char* name;
    std::vector<const char*> keys; // empty: a click on Sort array
};

struct BoxDismissal {
    const char* name;
    const char* key; // nullptr: a click on the box's OK
};

std::ostream& operator<<(std::ostream& out, const BoxOpening& opening)
{
    return out << opening.name;
}

std::ostream& operator<<(std::ostream& out, const BoxDismissal& dismissal)
{
    return out << dismissal.name;
}

const BoxOpening kOpenings[] = {
    {"Mouse", {}},
    // OK has the focus at the start; Sort array is the third button.
    {"TabTabSpace", {"Tab", "Tab", "space"}},
    {"TabTabEnter", {"Tab", "Tab", "Return"}},
    {"ShiftTabSpace", {"shift+Tab", "space"}},
};

const BoxDismissal kDismissals[] = {
    {"Enter", "Return"},
    {"Space", "space"},
    {"Escape", "Escape"},
    {"ClickOk", nullptr},
};

class MessageBoxTest : public SortDemoTest, public ::testing::WithParamInterface<std::tuple<BoxOpening, BoxDismissal>> {
protected:
    void Open(const BoxOpening& opening)
    {
        if (opening.keys.empty())
            Click(kSortArray);
        else
            TypeKeys(opening.keys);
    }

    void Dismiss(const BoxDismissal& dismissal, Window box)
    {
        if (dismissal.key) {
            Screen().Key(dismissal.key);
            return;
        }
        const std::optional<ScreenRect> client = Screen().ClientRect(box);
        ASSERT_TRUE(client) << "the box went away by itself";
        Screen().Click(box, client->width - kBoxButtonFromRight, client->height - kBoxButtonFromBottom);
    }

    // What X shows of the box: no title, transient for and modal over the
    // main window, drawn inside it. Its text is Qt's drawing, not X's.
    void ExpectModalBoxWithoutTitle(Window box)
    {
        EXPECT_EQ(Screen().TransientFor(box), main_);
        // Absent or empty are both "no title"; a WM would show either as none.
        EXPECT_EQ(Screen().StringProperty(box, "WM_NAME").value_or(""), "");
        EXPECT_EQ(Screen().StringProperty(box, "_NET_WM_NAME").value_or(""), "");
        // The title the window manager actually puts in the title bar.
        EXPECT_EQ(Screen().StringProperty(box, "_NET_WM_VISIBLE_NAME").value_or(""), "");
        const std::vector<std::string> state = Screen().AtomNames(box, "_NET_WM_STATE");
        const bool modal = std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL") != state.end();
        EXPECT_TRUE(modal) << "_NET_WM_STATE: " << ::testing::PrintToString(state);

        const std::optional<ScreenRect> boxRect = Screen().ClientRect(box);
        const std::optional<ScreenRect> mainRect = Screen().ClientRect(main_);
        ASSERT_TRUE(boxRect && mainRect);
        EXPECT_GT(boxRect->width, kBoxButtonFromRight);
        EXPECT_GT(boxRect->height, kBoxButtonFromBottom);
        EXPECT_TRUE(mainRect->Contains(*boxRect))
            << "box " << boxRect->width << "x" << boxRect->height << "+" << boxRect->x << "+" << boxRect->y
            << " is not over the main window " << mainRect->width << "x" << mainRect->height << "+" << mainRect->x
            << "+" << mainRect->y;
    }
};

TEST_P(MessageBoxTest, ShowsModalBoxThatDismisses)
{
    const auto& [opening, dismissal] = GetParam();
    Open(opening);
    const Window box = WaitForBox();
    ASSERT_NE(box, Window(None)) << "no box transient for the main window appeared";
    ExpectModalBoxWithoutTitle(box);
    ASSERT_TRUE(WaitForFocus(box)) << "the box did not get the keyboard focus";
    SaveScreenshot(std::string("message-box-") + opening.name, box); // the same whatever dismisses it

    // The main window takes no input while the box is up.
    Click(kOk);
    ASSERT_TRUE(Screen().Ping(main_, kUiTimeout)) << "sortdemo does not answer after the click";
    EXPECT_TRUE(app_->Running());
    EXPECT_EQ(OpenBox(), box);
    // The click makes the blocked window active for a moment before Qt hands
    // the focus back to the box; a key typed meanwhile would go astray.
    ASSERT_TRUE(WaitForSteadyFocus(box)) << "the focus did not come back to the box";

    Dismiss(dismissal, box);
    ASSERT_TRUE(WaitForNoBox()) << "the box is still open after " << dismissal.name;
    EXPECT_TRUE(app_->Running());

    // Had the blocked click reached OK, the program would be gone by now and
    // could not open the box again.
    Click(kSortArray);
    ASSERT_NE(WaitForFocusedBox(), Window(None)) << "Sort array no longer opens the box";
    Screen().Key("Escape");
    ASSERT_TRUE(WaitForNoBox());

    // And with the box gone the main window takes input again.
    Click(kOk);
    EXPECT_TRUE(ExitsWith(0));
}

INSTANTIATE_TEST_SUITE_P(OpenAndDismiss, MessageBoxTest,
                         ::testing::Combine(::testing::ValuesIn(kOpenings), ::testing::ValuesIn(kDismissals)),
                         [](const ::testing::TestParamInfo<MessageBoxTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(SortDemoTest, ResizedWindowKeepsButtonsAtTheRightEdge)
{
    constexpr int kWidth = 900;
    constexpr int kHeight = 700;
    Screen().Resize(main_, kWidth, kHeight);
    const std::optional<ScreenRect> client = WaitUntil(
        [this]() -> std::optional<ScreenRect> {
            const std::optional<ScreenRect> rect = Screen().ClientRect(main_);
            if (rect && rect->width == kWidth && rect->height == kHeight)
                return rect;
            return std::nullopt;
        },
        kUiTimeout);
    ASSERT_TRUE(client) << "the window did not take the size " << kWidth << "x" << kHeight;
    SaveScreenshot("resized-window", main_);

    // Where OK used to be there is nothing now; Sort array has moved right.
    Click(kOk);
    Click(kSortArray, kWidth, kHeight);
    ASSERT_NE(WaitForFocusedBox(), Window(None)) << "no box from a click where Sort array should be now";
    Screen().Key("Escape");
    ASSERT_TRUE(WaitForNoBox());

    const Point ok = FormLayout::Main().Centre(kOk, kWidth, kHeight);
    ClickAt(ok);
    EXPECT_TRUE(ExitsWith(0)) << "after a click at (" << ok.x << ", " << ok.y << ")";
}

struct Ending {
    const char* name;
    enum { Click, Keys, WindowManager } how;
    const char* button;
    std::vector<const char*> keys;
};

std::ostream& operator<<(std::ostream& out, const Ending& ending)
{
    return out << ending.name;
}

const Ending kEndings[] = {
    {"ClickOk", Ending::Click, kOk, {}},
    {"ClickCancel", Ending::Click, kCancel, {}},
    {"SpaceOnOk", Ending::Keys, nullptr, {"space"}},
    {"EnterOnCancel", Ending::Keys, nullptr, {"Tab", "Return"}},
    // openbox's binding turns these into WM_DELETE_WINDOW for the program.
    {"AltF4", Ending::Keys, nullptr, {"alt+F4"}},
    {"WindowManagerClose", Ending::WindowManager, nullptr, {}},
};

class EndingTest : public SortDemoTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsTheProgramWithExitCodeZero)
{
    const Ending& ending = GetParam();
    switch (ending.how) {
    case Ending::Click:
        Click(ending.button);
        break;
    case Ending::Keys:
        TypeKeys(ending.keys);
        break;
    case Ending::WindowManager:
        Screen().RequestClose(main_);
        break;
    }
    EXPECT_TRUE(ExitsWith(0));
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// On a screen of 1.5 times the density, the window and its buttons take 1.5
// times the description's sizes in device pixels.
class ScaledScreenTest : public SortDemoTest {
protected:
    static constexpr double kScale = 1.5;

    const std::vector<std::string>& ExtraEnvironment() const override
    {
        static const std::vector<std::string> scaled{"QT_SCALE_FACTOR=1.5"};
        return scaled;
    }
};

TEST_F(ScaledScreenTest, WindowAndButtonsScaleByTheSameFactor)
{
    const std::optional<ScreenRect> client = Screen().ClientRect(main_);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->width, 1071);
    EXPECT_EQ(client->height, 921);
    SaveScreenshot("scaled-window", main_);

    // Sort array's middle at 1.5 times its place opens the box; OK's closes.
    Click(kSortArray, kScale);
    ASSERT_NE(WaitForFocusedBox(), Window(None)) << "no box from a click on the scaled Sort array";
    Screen().Key("Escape");
    ASSERT_TRUE(WaitForNoBox());
    Click(kOk, kScale);
    EXPECT_TRUE(ExitsWith(0));
}

} // namespace
} // namespace e2e
