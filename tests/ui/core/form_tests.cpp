// The component model on the headless back end: what the layer asks of the
// platform, and what it does with what the platform reports.

#include "ui/backend/fake/FakeToolkit.h"
#include "ui/core/Application.h"
#include "ui/core/Button.h"
#include "ui/core/Exception.h"
#include "ui/core/Form.h"
#include "ui/core/MethodTable.h"
#include "ui/core/WinApiShim.h"
#include "ui/forms/FormReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ui;
using fake::FakeButton;
using fake::FakeForm;

// Three buttons listed out of tab order, one of each anchoring that moves.
constexpr const char* kDescription = R"(object Sample: TSampleForm
  Caption = 'Sample'
  ClientWidth = 400
  ClientHeight = 300
  Color = clWhite
  Font.Name = 'Tahoma'
  Font.Height = -11
  PixelsPerInch = 96
  object btnLast: TButton
    Left = 300
    Top = 10
    Width = 90
    Height = 25
    Anchors = [akTop, akRight]
    Caption = 'Last'
    TabOrder = 2
    OnClick = Throw
  end
  object btnFirst: TButton
    Left = 10
    Top = 260
    Width = 380
    Height = 25
    Anchors = [akLeft, akRight, akBottom]
    Caption = 'First'
    TabOrder = 0
    OnClick = Record
  end
  object btnMiddle: TButton
    Left = 10
    Top = 10
    Width = 90
    Height = 25
    Caption = 'Middle'
    TabOrder = 1
    OnClick = ShowBox
  end
end
)";

// The form that kDescription describes. Each OnClick in that text names a row of Methods(), so a
// click on a fake native button ends in one of these handlers, which leave their results in public
// fields for the tests to read.
class TSampleForm : public TForm {
public:
    // The class name is the key under which the description is stored and looked up, so it must
    // agree with the name given to SetFormResource. Methods() is static and can be called here,
    // before the object is built.
    explicit TSampleForm(TComponent* owner) : TForm(owner, "TSampleForm", Methods()) {}

    void Record(TObject* sender) { senders.push_back(sender); }
    // What is thrown comes from `raise`, so a test can choose the failure without needing another
    // handler or description.
    void Throw(TObject*) { raise(); }
    void ShowBox(TObject*) { boxResult = MessageBoxA(Handle(), "text", "", MB_OK); }

    std::vector<TObject*> senders;
    std::function<void()> raise = [] { throw Exception("the handler failed"); };
    // Starts at a value that is neither 0 (nothing shown) nor IDOK, so a handler that did not run
    // cannot pass for one that did.
    int boxResult = -1;

private:
    static const TMethodTable& Methods()
    {
        // Built on the first call and kept for later forms. An OnClick naming a handler that has
        // no row here makes the form reader throw.
        static const TMethodTable methods = TMethodTable::Of<TSampleForm>({
            {"Record", &TSampleForm::Record},
            {"Throw", &TSampleForm::Throw},
            {"ShowBox", &TSampleForm::ShowBox},
        });
        return methods;
    }
};

class FormOnFakeBackend : public testing::Test {
protected:
    FormOnFakeBackend()
    {
        // The description and the loader have to be in place before CreateForm, which reads the
        // one through the other. Initialize opens the toolkit that the form needs once its handle
        // is asked for.
        fake::SetFormResource("TSampleForm", kDescription);
        application.FormLoader = DescriptionLoader();
        application.Initialize();
        application.CreateForm(&form);
    }
    ~FormOnFakeBackend() override { fake::ClearFormResources(); }

    fake::FakeToolkit& Toolkit() { return *fake::Toolkit(); }
    // Shows the form, which makes its window if there is none yet, then finds the fake window
    // behind the handle: on this back end the handle is the window's id in pointer form. A test
    // that must see the state before the window exists has to look before calling this.
    FakeForm& Window()
    {
        form->Show();
        return *Toolkit().FormById(reinterpret_cast<backend::WindowId>(form->Handle()));
    }
    static std::vector<std::string> Captions(const FakeForm& window)
    {
        std::vector<std::string> captions;
        for (const FakeButton* button : window.Buttons())
            captions.push_back(button->Caption());
        return captions;
    }

    TApplication application;
    // Owned by the application, which frees it; null until CreateForm fills it in.
    TSampleForm* form = nullptr;
};

TEST_F(FormOnFakeBackend, MakesTheWindowOnlyWhenFirstShownOrAskedForItsHandle)
{
    // These two checks have to come before Window(), whose Show makes the window. Loading the
    // description must not make one.
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_TRUE(Toolkit().Forms().empty());
    FakeForm& window = Window();
    EXPECT_EQ(Toolkit().Forms().size(), 1u);
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(window.Caption(), "Sample");
    EXPECT_EQ(window.ClientSize(), (TSize{400, 300}));
    EXPECT_EQ(window.Color(), clWhite);
    EXPECT_EQ(window.Font().Name, "Tahoma");
    EXPECT_EQ(window.Font().Height, -11);
    EXPECT_EQ(window.PixelsPerInch(), 96);
}

TEST_F(FormOnFakeBackend, MakesTheNativeButtonsInTabOrderAndFocusesTheFirst)
{
    FakeForm& window = Window();
    // The description lists Last, First, Middle with TabOrder 2, 0, 1; sorted by that number they
    // come out as First, Middle, Last.
    EXPECT_EQ(Captions(window), (std::vector<std::string>{"First", "Middle", "Last"}));
    ASSERT_NE(window.Focused(), nullptr);
    EXPECT_EQ(window.Focused()->Caption(), "First");
    // TRect holds left, top, width and height, not right and bottom, so these are the
    // description's four numbers unchanged.
    EXPECT_EQ(window.Button("Last")->Bounds(), (TRect{300, 10, 90, 25}));
}

TEST_F(FormOnFakeBackend, MovesAnchoredButtonsWhenTheUserResizesTheWindow)
{
    FakeForm& window = Window();
    // The window grows by 100 across and 50 down. A right anchor alone adds 100 to Left (300 to
    // 400); left and right together add it to Width (380 to 480); a bottom anchor without a top
    // one adds 50 to Top (260 to 310).
    window.Resize({500, 350});
    EXPECT_EQ(form->ClientSize(), (TSize{500, 350}));
    EXPECT_EQ(window.Button("Last")->Bounds(), (TRect{400, 10, 90, 25}));   // right: moves
    EXPECT_EQ(window.Button("First")->Bounds(), (TRect{10, 310, 480, 25})); // left+right+bottom: stretches, moves down
    EXPECT_EQ(window.Button("Middle")->Bounds(), (TRect{10, 10, 90, 25}));  // left+top: stays
    // Going back to the described size must give the described bounds exactly, so no rounding or
    // drift may build up over resizes.
    window.Resize({400, 300});
    EXPECT_EQ(window.Button("Last")->Bounds(), (TRect{300, 10, 90, 25}));
    EXPECT_EQ(window.Button("First")->Bounds(), (TRect{10, 260, 380, 25}));
}

TEST_F(FormOnFakeBackend, AClickRaisesOnClickWithTheButtonAsSender)
{
    FakeForm& window = Window();
    ASSERT_TRUE(window.Button("First")->Click());
    ASSERT_EQ(form->senders.size(), 1u);
    EXPECT_EQ(form->senders[0], form->FindComponent("btnFirst"));
}

TEST_F(FormOnFakeBackend, ClosingTheMainFormHidesItAndEndsRun)
{
    FakeForm& window = Window();
    bool ranAfterClose = false;
    // Steps queued with Then run in order inside Run. The first closes the main form, which ends
    // Run, so the second must be left undone.
    Toolkit().Then([&] { window.RequestClose(); });
    Toolkit().Then([&] { ranAfterClose = true; });
    application.Run();
    EXPECT_FALSE(ranAfterClose);
    EXPECT_TRUE(application.Terminated());
    // Closing hides the window but does not destroy it, which is why `window` can still be read
    // after Run.
    EXPECT_FALSE(window.Visible());
    EXPECT_FALSE(form->Visible());
}

struct Failure {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::function<void()> raise;
    const char* shown;
};

class HandlerFailure : public FormOnFakeBackend, public testing::WithParamInterface<Failure> {};

TEST_P(HandlerFailure, IsReportedAndTheLoopGoesOn)
{
    FakeForm& window = Window();
    // Set before the steps run, because the click on Last calls whatever `raise` holds at that
    // moment. The click on First then shows that the loop survived, and Close ends Run.
    form->raise = GetParam().raise;
    Toolkit().Then([&] { window.Button("Last")->Click(); });
    Toolkit().Then([&] { window.Button("First")->Click(); });
    Toolkit().Then([&] { form->Close(); });
    application.Run();
    ASSERT_EQ(Toolkit().Errors().size(), 1u);
    // The title is not the form's caption, which is "Sample" here.
    EXPECT_EQ(Toolkit().Errors()[0].first, "SortDemo");
    EXPECT_EQ(Toolkit().Errors()[0].second, GetParam().shown);
    EXPECT_EQ(form->senders.size(), 1u) << "the click after the failure was lost";
}

// The three kinds cover the library's own exception, a standard one, and a thrown int, which
// carries no text and so is reported with an empty message.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HandlerFailure,
    testing::Values(Failure{"Exception", [] { throw Exception("the handler failed"); }, "the handler failed"},
                    Failure{"StdException", [] { throw std::runtime_error("out of range"); }, "out of range"},
                    Failure{"Other", [] { throw 42; }, ""}),
    [](const testing::TestParamInfo<Failure>& info) { return info.param.name; });

TEST_F(FormOnFakeBackend, MessageBoxAIsOwnedByTheWindowWhoseHandleItIsGiven)
{
    FakeForm& window = Window();
    // Starts true, so the test also fails if the callback below is never called.
    bool ownerTookInput = true;
    // Runs while the box is up and tries to click a button of its owner. The box is modal, so
    // Click must answer false and Record must not run.
    Toolkit().WhileMessageShown = [&](const fake::ShownMessage&) { ownerTookInput = window.Button("First")->Click(); };
    window.Button("Middle")->Click();
    ASSERT_EQ(Toolkit().Messages().size(), 1u);
    EXPECT_EQ(Toolkit().Messages()[0].owner, window.Id());
    EXPECT_EQ(Toolkit().Messages()[0].text, "text");
    EXPECT_EQ(Toolkit().Messages()[0].caption, "");
    EXPECT_EQ(form->boxResult, IDOK);
    EXPECT_FALSE(ownerTookInput);
    EXPECT_TRUE(form->senders.empty());
}

TEST_F(FormOnFakeBackend, MessageBoxARefusesAHandleThatIsNoWindow)
{
    // A real window exists, so the refusal below is about the handle given and not about a lack of
    // windows.
    Window();
    int stranger = 0;
    EXPECT_EQ(MessageBoxA(reinterpret_cast<HWND>(&stranger), "text", "", MB_OK), 0);
    EXPECT_TRUE(Toolkit().Messages().empty());
    // A null owner is allowed, unlike a wrong one: the box is shown with owner 0, and the null
    // caption arrives as empty text.
    EXPECT_EQ(MessageBoxA(nullptr, "unowned", nullptr, MB_OK), IDOK);
    ASSERT_EQ(Toolkit().Messages().size(), 1u);
    EXPECT_EQ(Toolkit().Messages()[0].owner, 0u);
    EXPECT_EQ(Toolkit().Messages()[0].caption, "");
}

// A native button may notify its events object until its peer is gone: the
// peer goes while the button, which is that object, is still whole.
TEST(ButtonOnFakeBackend, ItsPeerGoesWhileTheButtonIsStillWhole)
{
    fake::SetFormResource("TSampleForm", kDescription);
    // Declared outside the block because it is filled while the application is destroyed at the
    // block's end, and read after that.
    std::vector<bool> whole;
    {
        std::vector<TComponent*> buttons; // before the application, which frees them
        TApplication application;
        application.FormLoader = DescriptionLoader();
        application.Initialize();
        TSampleForm* form = nullptr;
        application.CreateForm(&form);
        form->Show();
        for (const char* name : {"btnFirst", "btnMiddle", "btnLast"})
            buttons.push_back(form->FindComponent(name));
        // Matches the native control to its button by caption, which is unique here. The button is
        // then dropped from the list, because the next call searches the list again and would
        // otherwise ask a freed button for its caption.
        fake::Toolkit()->WhileControlDestroyed = [&](fake::FakeControl& control) {
            const auto button = std::find_if(buttons.begin(), buttons.end(), [&](TComponent* b) {
                return static_cast<TControl*>(b)->Caption() == control.Caption();
            });
            // Inside ~TControl the object is a TControl no more: its button's
            // part, and the events object with it, has gone already.
            whole.push_back(button != buttons.end() && dynamic_cast<TButton*>(*button) != nullptr);
            // Freed once this returns.
            if (button != buttons.end())
                buttons.erase(button);
        };
    }
    fake::ClearFormResources();
    EXPECT_EQ(whole, (std::vector<bool>{true, true, true}));
}

// A failure handed on from a native callback is reported wherever the call
// comes from, inside a catch block or not (a bare throw; outside one would
// end the program).
TEST_F(FormOnFakeBackend, AFailureHandedOnOutsideAHandlerIsReported)
{
    application.HandleException(form, std::make_exception_ptr(Exception("handed on")));
    HandleEventException(form, std::make_exception_ptr(std::runtime_error("from an event")));
    // A null exception pointer is still reported, with an empty message, rather than dropped or
    // rethrown.
    application.HandleException(form, nullptr);
    ASSERT_EQ(Toolkit().Errors().size(), 3u);
    EXPECT_EQ(Toolkit().Errors()[0].second, "handed on");
    EXPECT_EQ(Toolkit().Errors()[1].second, "from an event");
    EXPECT_EQ(Toolkit().Errors()[2].second, "");
}

TEST(FormWithoutToolkit, HasNoHandleAndMessageBoxAShowsNothing)
{
    fake::SetFormResource("TSampleForm", kDescription);
    TApplication application;
    application.FormLoader = DescriptionLoader();
    TSampleForm* form = nullptr;
    // Without Initialize there is no toolkit, yet the form can still be made from its description;
    // asking for its handle is what fails.
    application.CreateForm(&form);
    EXPECT_THROW(form->Handle(), Exception);
    // The same null owner gets IDOK when a toolkit is open, so the 0 here comes from the missing
    // toolkit.
    EXPECT_EQ(MessageBoxA(nullptr, "text", "", MB_OK), 0);
    fake::ClearFormResources();
}

TEST(FormWithoutLoader, IsRefusedWithAClearError)
{
    fake::SetFormResource("TSampleForm", kDescription);
    TApplication application;
    TSampleForm* form = nullptr;
    try {
        application.CreateForm(&form);
        ADD_FAILURE() << "a form was made with no loader";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "the application object has no form loader");
    }
    // The form that failed to load must not stay behind among the application's components.
    EXPECT_EQ(application.ComponentCount(), 0);
    fake::ClearFormResources();
}

// A button that answers CanFocus as it is told, placed in code on a form
// with no controls of its own.
class TFocusProbe : public TButton {
public:
    TFocusProbe(TComponent* owner, bool canFocus) : TButton(owner), canFocus_(canFocus) {}
    bool CanFocus() const override { return canFocus_; }

private:
    bool canFocus_;
};

struct FocusCase {
    const char* name;
    std::vector<bool> canFocus; // of the probes, in tab order
    const char* focused;        // the caption of the first focus; null: none
};

class FocusOnFakeBackend : public testing::TestWithParam<FocusCase> {
protected:
    FocusOnFakeBackend()
    {
        // A form with no controls, so the probes added below are the sole candidates for the
        // focus.
        fake::SetFormResource("TSampleForm", "object Sample: TSampleForm\nend\n");
        application.FormLoader = DescriptionLoader();
        application.Initialize();
        application.CreateForm(&form);
        // Made last first, so that the tab order, not the order made, decides.
        const std::vector<bool>& canFocus = GetParam().canFocus;
        // Counts down without going below zero in an unsigned type: for three probes i is 2, 1, 0,
        // and for none the body is skipped.
        for (std::size_t i = canFocus.size(); i-- > 0;) {
            auto* probe = TComponent::Create<TFocusProbe>(*form, canFocus[i]);
            probe->SetParent(form);
            probe->SetCaption(std::to_string(i));
            probe->SetTabOrder(static_cast<int>(i));
            // Inserting at the front undoes the reversed order, so probes[i] is the probe with
            // caption and tab order i.
            probes.insert(probes.begin(), probe);
        }
        // Shown after the probes are in place, since the first focus is chosen among the controls
        // the form has by then.
        form->Show();
    }
    ~FocusOnFakeBackend() override { fake::ClearFormResources(); }

    std::string FocusedCaption() const
    {
        const FakeForm& window = *fake::Toolkit()->FormById(reinterpret_cast<backend::WindowId>(form->Handle()));
        return window.Focused() ? window.Focused()->Caption() : "(none)";
    }

    TApplication application;
    TSampleForm* form = nullptr;
    std::vector<TFocusProbe*> probes;
};

TEST_P(FocusOnFakeBackend, GoesFirstToTheFirstControlThatCanTakeItAndNeverToOneThatCannot)
{
    const FocusCase& c = GetParam();
    // Holds the caption that should have the focus now and is carried from probe to probe. With
    // {true, false, true} it starts at "0", stays "0" for probes 0 and 1, since the second cannot
    // take the focus, and becomes "2" at the last.
    std::string expected = c.focused ? c.focused : "(none)";
    EXPECT_EQ(FocusedCaption(), expected);
    for (TFocusProbe* probe : probes) {
        probe->SetFocus();
        if (probe->CanFocus())
            expected = probe->Caption();
        EXPECT_EQ(FocusedCaption(), expected) << "after focusing " << probe->Caption();
    }
}

INSTANTIATE_TEST_SUITE_P(CanFocus, FocusOnFakeBackend,
                         testing::Values(FocusCase{"FirstCan", {true, false, true}, "0"},
                                         FocusCase{"FirstCannot", {false, false, true}, "2"},
                                         FocusCase{"NoneCan", {false, false}, nullptr}),
                         [](const testing::TestParamInfo<FocusCase>& info) { return info.param.name; });

} // namespace
