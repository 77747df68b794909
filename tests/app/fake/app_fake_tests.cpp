// The program's own start-up routine and main form, on the headless back
// end: the whole program without a display, driven as the user would.

#include "app/UnitMain.h"
#include "tests/app/ProgramForms.h"
#include "tests/support/MainForm.h"
#include "ui/backend/fake/FakeToolkit.h"
#include "ui/core/Application.h"
#include "ui/entry/ProgramEntry.h"
#include "ui/forms/FormReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ui;
using fake::FakeForm;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class Program : public testing::Test {
public:
    using Step = std::function<void(FakeForm& window)>;

protected:
    Program()
    {
        // The program's variable outlives the application object that frees its form.
        FormMain = nullptr;
        // Each of the program's forms finds its own description, as in the
        // program, where each is embedded under its class's name.
        for (const program_forms::Form& form : program_forms::kForms)
            fake::SetFormResource(std::string(form.className), ReadFile(std::string(form.description)));
        application.FormLoader = DescriptionLoader();
    }
    ~Program() override
    {
        fake::ClearFormResources();
        fake::OnNextOpen(nullptr);
    }

    // Runs the start-up routine; once its loop runs, the user takes `steps`
    // on the main window. Returns the routine's exit code.
    static int RunProgramWith(std::vector<Step> steps)
    {
        // The toolkit is handed over when it opens, so this callback is where the steps get
        // queued. Each step is copied into its own lambda, and MainWindow() is called when the
        // step runs: at queueing time the start-up routine may not have made the form yet.
        fake::OnNextOpen([steps = std::move(steps)](fake::FakeToolkit& toolkit) {
            for (const Step& step : steps)
                toolkit.Then([step] { step(MainWindow()); });
        });
        return ProgramMain();
    }

    // Looks the fake window up by the id that the form gives as its handle. Call it while both
    // FormMain and the toolkit exist, since both are dereferenced.
    static FakeForm& MainWindow()
    {
        return *fake::Toolkit()->FormById(reinterpret_cast<backend::WindowId>(FormMain->Handle()));
    }

    TApplication application;
};

// The window's controls: caption, bounds, in tab order.
struct ControlLayout {
    std::string caption;
    TRect bounds;
};

std::vector<ControlLayout> Layout(const FakeForm& window)
{
    std::vector<ControlLayout> layout;
    for (const fake::FakeControl* control : window.Controls())
        layout.push_back({control->Caption(), control->Bounds()});
    return layout;
}

bool operator==(const ControlLayout& a, const ControlLayout& b)
{
    return a.caption == b.caption && a.bounds == b.bounds;
}

std::ostream& operator<<(std::ostream& out, const ControlLayout& b)
{
    return out << b.caption << " at " << b.bounds.Left << "," << b.bounds.Top << " " << b.bounds.Width << "x"
               << b.bounds.Height;
}

// The controls as the main form is to have them, in a client `widthGrowth`
// wider than it is described: each anchored to the right edge only moves
// with it.
std::vector<ControlLayout> ExpectedLayout(int widthGrowth = 0)
{
    std::vector<ControlLayout> layout;
    for (const main_form::Control& b : main_form::kControls) {
        const bool moves = b.anchors.right && !b.anchors.left;
        layout.push_back({std::string(b.caption), {b.left + (moves ? widthGrowth : 0), b.top, b.width, b.height}});
    }
    return layout;
}

std::string CaptionOf(std::string_view name)
{
    return std::string(main_form::ControlNamed(name).caption);
}

} // namespace

namespace {

TEST_F(Program, OpensTheMainWindowAsDescribed)
{
    std::vector<ControlLayout> layout;
    std::string caption, focused;
    TSize client;
    bool ownTaskbarButton = false;
    EXPECT_EQ(RunProgramWith({[&](FakeForm& window) {
                                  layout = Layout(window);
                                  caption = window.Caption();
                                  client = window.ClientSize();
                                  focused = window.Focused() ? window.Focused()->Caption() : "";
                                  ownTaskbarButton = window.Options().ownTaskbarButton;
                              },
                              [](FakeForm& window) { window.Button(CaptionOf("btnOk"))->Click(); }}),
              0);
    EXPECT_EQ(caption, main_form::kForm.caption);
    EXPECT_EQ(client, (TSize{main_form::kForm.clientWidth, main_form::kForm.clientHeight}));
    EXPECT_EQ(focused, main_form::kControls.front().caption) << "the first in tab order";
    EXPECT_TRUE(ownTaskbarButton);
    EXPECT_EQ(layout, ExpectedLayout());
}

TEST_F(Program, ButtonsKeepTheirDistanceToTheRightEdgeWhenResized)
{
    std::vector<ControlLayout> layout;
    RunProgramWith({[](FakeForm& window) {
                        window.Resize({main_form::kForm.clientWidth + 200, 500});
                    },
                    [&](FakeForm& window) { layout = Layout(window); },
                    [](FakeForm& window) { window.Button(CaptionOf("btnCancel"))->Click(); }});
    EXPECT_EQ(layout, ExpectedLayout(200));
}

TEST_F(Program, SortArrayShowsTheOutcomeInABoxOwnedByTheWindow)
{
    // Starts as true so that the test fails if the callback does not run at all.
    bool okTookInput = true;
    int boxes = 0;
    const int exitCode = RunProgramWith({[&](FakeForm& window) {
                                             // Runs while a box is open and tries the button that
                                             // would end the program. The flag holds the result of
                                             // the latest box; the count shows that both presses
                                             // opened one.
                                             fake::Toolkit()->WhileMessageShown = [&](const fake::ShownMessage&) {
                                                 ++boxes;
                                                 okTookInput = window.Button(CaptionOf("btnOk"))->Click();
                                             };
                                             window.Button(CaptionOf("btnSoftArray"))->Click();
                                             window.Button(CaptionOf("btnSoftArray"))->Click();
                                         },
                                         [](FakeForm& window) { window.Button(CaptionOf("btnOk"))->Click(); }});
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(boxes, 2);
    EXPECT_FALSE(okTookInput) << "the window took a click while its box was open";
}

TEST_F(Program, TheBoxNamesItsOwnerAndHasAnEmptyTitle)
{
    std::vector<fake::ShownMessage> shown;
    backend::WindowId owner = 0;
    RunProgramWith({[&](FakeForm& window) {
                        owner = window.Id();
                        window.Button(CaptionOf("btnSoftArray"))->Click();
                        // Copied while the program is still running, before the next step closes
                        // the window.
                        shown = fake::Toolkit()->Messages();
                    },
                    [](FakeForm& window) { window.RequestClose(); }});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(owner, 0u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].text, "Array is sorted.");
    EXPECT_EQ(shown[0].caption, "");
}

// `name` becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct Ending {
    const char* name;
    Program::Step step;
};

// Adds WithParamInterface alone, because Program already derives from testing::Test and
// TestWithParam would bring in a second one.
class ProgramEnding : public Program, public testing::WithParamInterface<Ending> {};

TEST_P(ProgramEnding, HidesTheWindowAndExitsZero)
{
    // The second step is queued behind the ending step, so it sets the flag just when the loop
    // outlives the window.
    bool ranOn = false;
    EXPECT_EQ(RunProgramWith({GetParam().step, [&](FakeForm&) { ranOn = true; }}), 0);
    // The form can still be read here: the application object that frees it belongs to the
    // fixture, not to ProgramMain.
    EXPECT_FALSE(FormMain->Visible());
    EXPECT_FALSE(ranOn) << "the loop went on after the window closed";
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramEnding,
                         testing::Values(Ending{"Ok", [](FakeForm& w) { w.Button(CaptionOf("btnOk"))->Click(); }},
                                         Ending{"Cancel",
                                                [](FakeForm& w) { w.Button(CaptionOf("btnCancel"))->Click(); }},
                                         Ending{"TitleBar", [](FakeForm& w) { w.RequestClose(); }}),
                         [](const testing::TestParamInfo<Ending>& info) { return info.param.name; });

TEST_F(Program, NoDisplayIsOneLineOnStandardErrorAndExitOne)
{
    fake::FailNextOpen("cannot open display: DISPLAY is not set");
    // Capturing starts before the routine runs, and the whole text is compared, so a second line
    // of output would fail the test too.
    testing::internal::CaptureStderr();
    const int exitCode = ProgramMain();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(written, "SortDemo: cannot open display: DISPLAY is not set\n");
    EXPECT_EQ(FormMain, nullptr);
}

TEST_F(Program, ABrokenFormDescriptionIsShownInAnErrorBoxAndExitsOne)
{
    fake::SetFormResource("TFormMain", "object FormMain: TFormMain\n  Caption = \n");
    EXPECT_EQ(ProgramMain(), 1);
    ASSERT_NE(fake::Toolkit(), nullptr);
    const auto errors = fake::Toolkit()->Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, "SortDemo");
    EXPECT_EQ(errors[0].second, "Form description, line 3: unexpected end of text, expected a value");
    EXPECT_TRUE(fake::Toolkit()->Forms().empty()) << "a window was made for a form that failed";
}

} // namespace
