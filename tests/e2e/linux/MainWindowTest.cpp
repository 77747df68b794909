// The program on a real X server, driven with the pointer and keyboard.

#include <gtest/gtest.h>

#include "TestContext.h"
#include "tests/e2e/MainWindowOnLinux.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Desktop.h"
#include "tests/support/FormLayout.h"
#include "tests/support/Poll.h"
#include "tests/support/XSession.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The whole caption, as a regular expression.
std::string CaptionPattern()
{
    std::string pattern = "^";
    for (const char c : kCaption) {
        if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

constexpr auto kWindowTimeout = 15s; // start-up of a Qt program on a busy machine
constexpr auto kUiTimeout = 5s;      // a box, the focus or a new size to arrive
constexpr auto kExitTimeout = 10s;
constexpr auto kSteadyFocus = 150ms;

class SortDemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Context().session, nullptr);
        app_.emplace(SpawnOptions{{Context().sortdemo},
                                  ChildEnvironment(Screen().DisplayName(), ExtraEnvironment()),
                                  {},
                                  CaptureStderr(),
                                  -1});
        main_ = WaitUntil(
            [this] {
                const std::vector<Window> found = Screen().VisibleWindows(app_->Pid(), CaptionPattern());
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

    // Whether the test reads what the program writes to standard error.
    virtual bool CaptureStderr() const { return false; }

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

    // The names of the buttons that show the keyboard focus, in tab order.
    std::string FocusedButtons() const
    {
        std::string focused;
        for (const main_form::Control& control : main_form::kControls) {
            const FramePoint frame = FocusFramePoint(control);
            const std::optional<unsigned long> pixel = Screen().Pixel(main_, frame.x, frame.y);
            if (pixel && IsFocusFrame(*pixel))
                focused += (focused.empty() ? "" : ", ") + std::string(control.name);
        }
        return focused;
    }

    // Types `keys`, each once the button it is meant for shows the focus.
    ::testing::AssertionResult TypeKeys(const std::vector<Keystroke>& keys)
    {
        for (const Keystroke& press : keys) {
            if (press.focused && !WaitUntil([&] { return FocusedButtons() == press.focused; }, kUiTimeout))
                return ::testing::AssertionFailure() << "before " << press.key << " the focus is on \""
                                                     << FocusedButtons() << "\", not on " << press.focused;
            Screen().Key(press.key);
        }
        return ::testing::AssertionSuccess();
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
    // The class is the desktop entry's name, by which docks group the window
    // with its launcher.
    const std::vector<std::string> expectedClass{"sortdemo", "org.sortdemo.SortDemo"};
    EXPECT_EQ(Screen().WmClass(main_), expectedClass);
    const std::optional<ScreenRect> client = Screen().ClientRect(main_);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->width, kClientWidth);
    EXPECT_EQ(client->height, kClientHeight);
    SaveScreenshot("main-window", main_);
}

// The picture `path` (a PNG) as non-premultiplied ARGB, through ImageMagick.
std::optional<IconImage> ReadPicture(const std::filesystem::path& path, int width, int height)
{
    const std::filesystem::path raw = Context().screenshots / ("icon-" + std::to_string(width) + ".rgba");
    ChildProcess convert(SpawnOptions{{"convert", path.string(), "-depth", "8", "rgba:" + raw.string()},
                                      ChildEnvironment(std::nullopt),
                                      {},
                                      false,
                                      -1});
    const std::optional<int> status = convert.WaitForExit(20s);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return std::nullopt;
    std::ifstream in(raw, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != static_cast<std::size_t>(width) * height * 4)
        return std::nullopt;
    IconImage picture{width, height, {}};
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        picture.argb.push_back(uint32_t(bytes[i + 3]) << 24 | uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 |
                               bytes[i + 2]);
    return picture;
}

// The largest difference of any channel of any pixel, premultiplied by its
// alpha: the window system's copy goes through Qt's premultiplied pixmaps.
int Difference(const IconImage& a, const IconImage& b)
{
    int worst = 0;
    for (std::size_t i = 0; i < a.argb.size() && i < b.argb.size(); ++i) {
        const int alphaA = int(a.argb[i] >> 24);
        const int alphaB = int(b.argb[i] >> 24);
        worst = std::max(worst, std::abs(alphaA - alphaB));
        for (int shift : {16, 8, 0}) {
            const int channelA = int((a.argb[i] >> shift) & 0xFF) * alphaA / 255;
            const int channelB = int((b.argb[i] >> shift) & 0xFF) * alphaB / 255;
            worst = std::max(worst, std::abs(channelA - channelB));
        }
    }
    return worst;
}

// The sizes of the pictures in `icons`.
std::vector<int> IconSizes(const std::vector<IconImage>& icons)
{
    std::vector<int> sizes;
    for (const IconImage& icon : icons)
        sizes.push_back(icon.width);
    return sizes;
}

// A window list's and a switcher's sizes, which the program's icon carries.
constexpr int kListedIconSizes[] = {16, 32, 48};

bool HasListedSizes(const std::vector<int>& sizes)
{
    return std::all_of(std::begin(kListedIconSizes), std::end(kListedIconSizes),
                       [&](int size) { return std::find(sizes.begin(), sizes.end(), size) != sizes.end(); });
}

TEST_F(SortDemoTest, MainWindowShowsTheProgramsIcon)
{
    // The program sets its icon once the window is on its way to the screen,
    // not before it maps. Meanwhile a window manager may put a picture of its
    // own on a window that maps without one: openbox writes its default icon,
    // one picture of 48 x 48, into _NET_WM_ICON, and the program's replaces
    // it a moment later (on a slow machine, after the window has the focus).
    // So the test waits for the program's sizes to arrive.
    std::vector<IconImage> icons;
    WaitUntil(
        [&] {
            icons = Screen().Icons(main_);
            return HasListedSizes(IconSizes(icons));
        },
        kUiTimeout);
    ASSERT_FALSE(icons.empty()) << "the window has no _NET_WM_ICON";
    const std::vector<int> sizes = IconSizes(icons);
    for (const IconImage& icon : icons) {
        SCOPED_TRACE(std::to_string(icon.width) + "x" + std::to_string(icon.height));
        // The same picture as the package installs in the icon theme.
        const std::filesystem::path packaged = std::filesystem::path(SORTDEMO_E2E_PACKAGED_ICONS) /
                                               std::to_string(icon.width) / "org.sortdemo.SortDemo.png";
        ASSERT_EQ(icon.width, icon.height);
        ASSERT_TRUE(std::filesystem::exists(packaged)) << "the package has no icon of this size: " << packaged;
        const std::optional<IconImage> picture = ReadPicture(packaged, icon.width, icon.height);
        ASSERT_TRUE(picture) << "cannot read " << packaged;
        EXPECT_LE(Difference(icon, *picture), 2);
    }
    for (int size : kListedIconSizes)
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << size << " px";
    Click(kOk);
    EXPECT_TRUE(ExitsWith(0));
}

struct BoxOpening {
    const char* name;
    std::vector<Keystroke> keys; // empty: a click on Sort array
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
    // OK has the focus at the start; Sort array is reached forward through
    // the tab order and backward round past its end.
    {"TabTabSpace", WalkThenPress(kSortArray, true, "space")},
    {"TabTabEnter", WalkThenPress(kSortArray, true, "Return")},
    {"ShiftTabSpace", WalkThenPress(kSortArray, false, "space")},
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
            ASSERT_TRUE(TypeKeys(opening.keys));
    }

    void Dismiss(const BoxDismissal& dismissal, Window box)
    {
        if (dismissal.key) {
            Screen().Key(dismissal.key);
            return;
        }
        const std::optional<ScreenRect> client = Screen().ClientRect(box);
        ASSERT_TRUE(client) << "the box went away by itself";
        Screen().Click(box, client->width / 2, client->height - kBoxButtonFromBottom);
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
        EXPECT_GT(boxRect->width, 80);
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
    if (HasFatalFailure())
        return;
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
    // As a person does, resize a window that has settled: one resized while
    // Qt still handles the window manager's first configure after the map
    // can keep its old size in Qt's eyes (seen about once in ten runs).
    ASSERT_TRUE(Screen().Ping(main_, kUiTimeout)) << "the program did not answer before the resize";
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

    // Sort array has moved right. The server has the new size before the
    // program has laid its buttons out for it (a ping answer does not wait
    // for that), so on a busy machine the first click may land before the
    // button has moved there: click again, as a person would, until the box
    // opens or time runs out.
    const Point sortArray = FormLayout::Main().Centre(kSortArray, kWidth, kHeight);
    const Window box = WaitUntil(
        [&] {
            ClickAt(sortArray);
            return WaitUntil([this] { return OpenBox().value_or(None); }, 1s);
        },
        kUiTimeout);
    ASSERT_NE(box, Window(None)) << "no box from clicks where Sort array should be now";
    ASSERT_TRUE(WaitForSteadyFocus(box));
    SaveScreenshot("resized-window", main_);
    Screen().Key("Escape");
    ASSERT_TRUE(WaitForNoBox());

    // The buttons laid out anew, where OK used to be there is nothing now.
    Click(kOk);
    ASSERT_TRUE(Screen().Ping(main_, kUiTimeout)) << "the program did not answer after the click";
    EXPECT_FALSE(app_->WaitForExit(500ms)) << "a click where OK used to be ended the program";

    const Point ok = FormLayout::Main().Centre(kOk, kWidth, kHeight);
    ClickAt(ok);
    EXPECT_TRUE(ExitsWith(0)) << "after a click at (" << ok.x << ", " << ok.y << ")";
}

std::vector<Ending> X11Endings()
{
    std::vector<Ending> endings = DesktopEndings();
    // openbox's binding turns it into WM_DELETE_WINDOW for the program, as
    // its title bar's close does.
    endings.push_back({"AltF4", Ending::Keys, nullptr, {{"alt+F4", nullptr}}});
    return endings;
}

class EndingTest : public SortDemoTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndingTest, EndsTheProgramWithExitCodeZero)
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
        Screen().RequestClose(main_);
        break;
    }
    EXPECT_TRUE(ExitsWith(0));
}

INSTANTIATE_TEST_SUITE_P(Ways, EndingTest, ::testing::ValuesIn(X11Endings()), EndingName);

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
    const main_form::AtDpi& expected = main_form::At(static_cast<int>(main_form::kForm.pixelsPerInch * kScale));
    const std::optional<ScreenRect> client = Screen().ClientRect(main_);
    ASSERT_TRUE(client);
    EXPECT_EQ(client->width, expected.clientWidth);
    EXPECT_EQ(client->height, expected.clientHeight);
    SaveScreenshot("scaled-window", main_);

    // Sort array's middle at 1.5 times its place opens the box; OK's closes.
    Click(kSortArray, kScale);
    ASSERT_NE(WaitForFocusedBox(), Window(None)) << "no box from a click on the scaled Sort array";
    Screen().Key("Escape");
    ASSERT_TRUE(WaitForNoBox());
    Click(kOk, kScale);
    EXPECT_TRUE(ExitsWith(0));
}

// A window destroyed by another client ("xdotool windowclose") leaves the
// program nothing to show; it ends at once with 1 and says why, rather than
// running on with no window.
class DestroyedWindowTest : public SortDemoTest, public ::testing::WithParamInterface<bool> {
protected:
    bool CaptureStderr() const override { return true; }

    // A session's runtime folder, as a desktop gives every program; without
    // one Qt says so on standard error, which this test reads.
    const std::vector<std::string>& ExtraEnvironment() const override
    {
        struct RuntimeDirectory {
            RuntimeDirectory()
            {
                char pattern[] = "/tmp/sortdemo-runtime-XXXXXX";
                path = mkdtemp(pattern) ? pattern : "/tmp";
                variables.push_back("XDG_RUNTIME_DIR=" + path);
            }
            ~RuntimeDirectory()
            {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
            std::string path;
            std::vector<std::string> variables;
        };
        static const RuntimeDirectory directory;
        return directory.variables;
    }
};

TEST_P(DestroyedWindowTest, EndsTheProgramWithExitCodeOne)
{
    const bool boxOpen = GetParam();
    if (boxOpen) {
        Click(kSortArray);
        ASSERT_NE(WaitForFocusedBox(), Window(None)) << "no box appeared";
    }
    Screen().Destroy(main_);
    EXPECT_TRUE(ExitsWith(1));
    const std::string& err = app_->CapturedStderr();
    EXPECT_TRUE(err.starts_with("SortDemo: the window \"" + kCaption + "\" was destroyed")) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

INSTANTIATE_TEST_SUITE_P(While, DestroyedWindowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TheBoxIsOpen" : "AloneOnScreen");
                         });

// A Wayland display that does not answer leaves the program on X11.
class DeadWaylandDisplayTest : public SortDemoTest {
protected:
    const std::vector<std::string>& ExtraEnvironment() const override
    {
        static const std::vector<std::string> dead{"WAYLAND_DISPLAY=sortdemo-no-such-compositor"};
        return dead;
    }
};

TEST_F(DeadWaylandDisplayTest, TheWindowOpensOnX11)
{
    Click(kOk);
    EXPECT_TRUE(ExitsWith(0));
}

} // namespace
} // namespace e2e
