// The program's own code in process, on Qt's offscreen platform: the main
// window as built from its description, the box behind Sort array, errors
// raised in handlers, the start-up routine's endings, and a control class's
// own fields applied by the control base's one hook.
#include "ModalWatcher.h"
#include "app/UnitMain.h"
#include "tests/support/MainForm.h"
#include "ui/backend/qt/QtControl.h"
#include "ui/backend/qt/QtForm.h"
#include "ui/core/Application.h"
#include "ui/core/Button.h"
#include "ui/core/Exception.h"
#include "ui/core/MethodTable.h"
#include "ui/entry/ProgramEntry.h"
#include "ui/forms/FormReader.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMetaEnum>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace {

using namespace ui;

// A peer owns its native object: a copy would free it twice.
static_assert(!std::is_copy_constructible_v<qt::QtFormPeer> && !std::is_copy_assignable_v<qt::QtFormPeer>);

QWidget* Window(TForm& form)
{
    // On this back end a form's handle is the address of its window.
    return reinterpret_cast<QWidget*>(form.Handle());
}

// The caption the main form's control `name` is to have.
QString Caption(std::string_view name)
{
    const std::string_view caption = main_form::ControlNamed(name).caption;
    return QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
}

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect Geometry(const main_form::Control& control)
{
    return {control.left, control.top, control.width, control.height};
}

// Searches all levels below the form's window and takes the first exact match. ADD_FAILURE records
// the failure without ending the test, so callers can get null back.
QPushButton* ButtonWidget(TForm& form, const QString& caption)
{
    for (QPushButton* button : Window(form)->findChildren<QPushButton*>()) {
        if (button->text() == caption)
            return button;
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

// The widgets of the window of Qt's class `className`, which the picture
// names for a kind (QPushButton, ...).
QList<QWidget*> WidgetsOfClass(TForm& form, std::string_view className)
{
    QList<QWidget*> found;
    for (QWidget* widget : Window(form)->findChildren<QWidget*>()) {
        if (widget->metaObject()->className() == className)
            found.append(widget);
    }
    return found;
}

// The widget that shows the main form's control `control`, and the role
// assistive technology is to see it in.
struct Shown {
    QWidget* widget;
    QAccessible::Role role;
};

Shown WidgetOf(TForm& form, const main_form::Control& control)
{
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    bool known = false;
    const auto role =
        static_cast<QAccessible::Role>(roles.keyToValue(std::string(control.kind.qtRole).c_str(), &known));
    if (!known)
        ADD_FAILURE() << "the kind " << control.kind.name << " of " << control.name << " has the role "
                      << control.kind.qtRole << ", which QAccessible::Role does not name";
    for (QWidget* widget : WidgetsOfClass(form, control.kind.qtWidget)) {
        if (widget->property("text").toString() == Text(control.caption))
            return {widget, known ? role : QAccessible::NoRole};
    }
    ADD_FAILURE() << "no " << control.kind.qtWidget << " " << control.caption;
    return {nullptr, QAccessible::NoRole};
}

// Tests use this in two ways: they show the form with ShowMainForm and send it input directly, or
// they queue steps with PollUntil and let ProgramMain or Run drive the loop.
class InProcess : public testing::Test {
protected:
    InProcess()
    {
        application.FormLoader = DescriptionLoader();
        // A hung loop fails the test instead of the whole run.
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            ADD_FAILURE() << "timed out";
            // Closing the modal box returns control to the loop beneath it; Terminate then asks
            // that loop to end as well. Either one alone could leave the test hanging.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            if (Application)
                Application->Terminate();
        });
        // Starting a running timer again restarts its wait, so a step made at 15 s moves the
        // deadline to 35 s.
        watchdog_.setSingleShot(true);
        StillGoing();
    }

    // The watchdog looks for a hang: 20 s with no step made. A long test
    // calls this after each step, so that a busy machine only slows it.
    void StillGoing() { watchdog_.start(20000); }
    // FormMain is a global and `application` frees the form after this body. Steps that wait for
    // FormMain to become non-null would otherwise find the last test's pointer.
    ~InProcess() override { FormMain = nullptr; }

    // Takes the start-up steps one by one without entering the main loop, so control comes back to
    // the test with the window open. Waiting for activation matters because the keyboard and focus
    // checks rely on an active window.
    void ShowMainForm()
    {
        application.Initialize();
        application.MainFormOnTaskBar = true;
        application.CreateForm(&FormMain);
        FormMain->Show();
        QWidget* window = Window(*FormMain);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    TApplication application;

private:
    // Declared after `application` and so destroyed before it: the watchdog cannot fire while the
    // application object is being torn down.
    QTimer watchdog_;
};

TEST_F(InProcess, TheMainWindowHasItsSettings)
{
    ShowMainForm();
    QWidget* window = Window(*FormMain);
    const main_form::Form& form = main_form::kForm;
    EXPECT_EQ(window->windowTitle(), Text(form.caption));
    EXPECT_EQ(window->size(), QSize(form.clientWidth, form.clientHeight));
    EXPECT_EQ(window->font().family(), Text(form.font.name));
    EXPECT_EQ(window->font().pixelSize(), -form.font.height);
    EXPECT_EQ(window->palette().color(QPalette::Window), window->palette().color(QPalette::Button));
    const Qt::WindowFlags flags = window->windowFlags();
    for (Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags.testFlag(hint)) << hint;
    EXPECT_NE(window->minimumSize(), window->maximumSize()) << "the frame is resizable";

    for (const main_form::Control& control : main_form::kControls)
        EXPECT_EQ(WidgetsOfClass(*FormMain, control.kind.qtWidget).size(),
                  static_cast<qsizetype>(main_form::CountShownAs(control.kind.qtWidget)))
            << control.kind.qtWidget;
    QWidget* focus = window->focusWidget();
    for (const main_form::Control& expected : main_form::kControls) {
        SCOPED_TRACE(expected.name);
        QWidget* widget = WidgetOf(*FormMain, expected).widget;
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), Geometry(expected));
        EXPECT_EQ(widget->font().family(), Text(form.font.name));
        EXPECT_EQ(focus, widget) << "tab order";
        focus = focus->nextInFocusChain();
    }
    EXPECT_EQ(window->focusWidget(), WidgetOf(*FormMain, main_form::kControls.front()).widget)
        << "the first control has the focus";
}

TEST_F(InProcess, SortArrayShowsTheOutcomeInAnUntitledBoxOwnedByTheWindow)
{
    ShowMainForm();
    // Must exist before the click that opens the box, since that click does not return until the
    // box has been dismissed.
    ModalWatcher watcher;
    bool okRanWhileOpen = false;
    bool cancelRanWhileOpen = false;
    // Poll calls this before it dismisses the box. An ASSERT that fails in here leaves just this
    // lambda, so the box is still closed and the test goes on to its other checks.
    watcher.whileOpen = [&](QMessageBox& box) {
        // The main window takes no input while the box is open, from the
        // mouse, the keyboard or assistive technology; the box does.
        EXPECT_FALSE(Window(*FormMain)->isEnabled());
        EXPECT_TRUE(box.isEnabled());
        ClickWidget(ButtonWidget(*FormMain, Caption("btnOk")));
        // Sort array has the window's focus, so a key that got through would open a second box,
        // and the count of seen boxes would no longer be 1.
        PressKey(Window(*FormMain), Qt::Key_Space);
        // A press that got through would end the program or hide the form, so either sign counts.
        okRanWhileOpen = application.Terminated() || !FormMain->Visible();
        QAccessibleInterface* cancel =
            QAccessible::queryAccessibleInterface(ButtonWidget(*FormMain, Caption("btnCancel")));
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->state().disabled);
        ASSERT_NE(cancel->actionInterface(), nullptr);
        EXPECT_TRUE(cancel->actionInterface()->actionNames().isEmpty());
        // Pressed even though no action is offered, because an assistive tool may call the action
        // without reading the list first.
        cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        cancelRanWhileOpen = application.Terminated() || !FormMain->Visible();
    };
    QPushButton* sortArray = ButtonWidget(*FormMain, Caption("btnSoftArray"));
    // Moves the focus off btnOk, which has it at the start. The last check can then tell a
    // restored focus from the initial one, whether or not a click moves focus on this platform.
    sortArray->setFocus();
    ClickWidget(sortArray);

    // The box has come and gone inside the click, so everything from here on looks at the state
    // afterwards.
    ASSERT_EQ(watcher.seen.size(), 1u);
    const SeenBox& box = watcher.seen[0];
    EXPECT_EQ(box.text, "Array is sorted.");
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_EQ(box.owner, Window(*FormMain));
    EXPECT_TRUE(box.modal);
    EXPECT_FALSE(okRanWhileOpen);
    EXPECT_FALSE(cancelRanWhileOpen);
    EXPECT_TRUE(FormMain->Visible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is gone";
    // Afterwards the window takes input again, with the focus where it was.
    EXPECT_TRUE(Window(*FormMain)->isEnabled());
    EXPECT_EQ(Window(*FormMain)->focusWidget(), sortArray);
}

// With no icon, the box keeps no room for one: its text and its button sit
// in the middle, as much room on the left as on the right.
TEST_F(InProcess, TheBoxCentresItsTextAndButton)
{
    ShowMainForm();
    ModalWatcher watcher;
    // Starting at -1 makes the check that textLeft is above 0 fail if the hook does not run or
    // stops early.
    int textLeft = -1, textRight = -1, buttonLeft = -1, buttonRight = -1;
    watcher.whileOpen = [&](QMessageBox& box) {
        // Qt gives the text label of a message box this object name.
        const QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // The label can be wider than its text, so its own rectangle says little about centring.
        // This works out where the text is drawn, from the label's alignment and font metrics.
        const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                               label->fontMetrics().size(0, label->text()), label->contentsRect());
        textLeft = label->mapTo(&box, text.topLeft()).x();
        // A QRect's right edge is the last pixel inside it, hence the + 1. Text over pixels 40 to
        // 139 in a box 180 wide leaves 180 - 140 = 40 on the right, the same as on the left.
        textRight = box.width() - (label->mapTo(&box, text.topRight()).x() + 1);
        const QAbstractButton* ok = box.buttons().value(0);
        ASSERT_NE(ok, nullptr);
        buttonLeft = ok->mapTo(&box, QPoint(0, 0)).x();
        // No + 1 here, because left plus width is already one past the last pixel.
        buttonRight = box.width() - (buttonLeft + ok->width());
    };
    ClickWidget(ButtonWidget(*FormMain, Caption("btnSoftArray")));
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_GT(textLeft, 0);
    // One pixel of difference is allowed, since an odd remainder cannot be split evenly: 100 px of
    // text in a box of 181 leaves 40 and 41.
    EXPECT_LE(std::abs(textLeft - textRight), 1) << "text: " << textLeft << " px left, " << textRight << " px right";
    EXPECT_LE(std::abs(buttonLeft - buttonRight), 1)
        << "button: " << buttonLeft << " px left, " << buttonRight << " px right";
}

// Tahoma is the form's font. Where the machine has a face of it, installed
// or Wine's (fonts-wine), the buttons are drawn in it.
TEST_F(InProcess, TheFormsFontIsDrawnWhereAFaceOfItIsInstalled)
{
    ShowMainForm();
    QPushButton* ok = ButtonWidget(*FormMain, Caption("btnOk"));
    // Wine's file is enough by itself to make the test run, even if Qt lists no such family; the
    // checks below must then hold.
    const bool wineTahoma = QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    if (!wineTahoma && !QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        GTEST_SKIP() << "no Tahoma on this machine (Debian: fonts-wine)";
    // QFontInfo tells which font was really matched. The widget's font() gives back the name that
    // was asked for, and would pass without any such face.
    EXPECT_EQ(QFontInfo(ok->font()).family(), Text(main_form::kForm.font.name));
    EXPECT_EQ(QFontInfo(ok->font()).pixelSize(), -main_form::kForm.font.height);
}

TEST_F(InProcess, KeyboardMovesFocusAndPressesTheFocusedButton)
{
    ShowMainForm();
    ModalWatcher watcher;
    QWidget* window = Window(*FormMain);
    // These focus checks are ASSERTs because each later key goes to whichever widget has the
    // focus, and the rest would mean nothing after a miss.
    ASSERT_EQ(window->focusWidget(), ButtonWidget(*FormMain, Caption("btnOk")));
    PressKey(window, Qt::Key_Tab);
    ASSERT_EQ(window->focusWidget(), ButtonWidget(*FormMain, Caption("btnCancel")));
    PressKey(window, Qt::Key_Tab);
    ASSERT_EQ(window->focusWidget(), ButtonWidget(*FormMain, Caption("btnSoftArray")));
    // Space, the main Return key and the keypad's Enter each have to press the focused button.
    // Each call returns after the watcher has clicked its box away, which makes three boxes in
    // all.
    PressKey(window, Qt::Key_Space);
    PressKey(window, Qt::Key_Return);
    PressKey(window, Qt::Key_Enter);
    ASSERT_EQ(watcher.seen.size(), 3u);
    for (const SeenBox& box : watcher.seen)
        EXPECT_EQ(box.text, "Array is sorted.");
    // Closing the boxes must have given the focus back to Sort array, or Shift+Tab would start
    // from the wrong button.
    ASSERT_EQ(window->focusWidget(), ButtonWidget(*FormMain, Caption("btnSoftArray")));
    PressKey(window, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(window->focusWidget(), ButtonWidget(*FormMain, Caption("btnCancel")));
    // The same key on btnCancel ends the program, which shows that the key follows the focus.
    PressKey(window, Qt::Key_Space);
    EXPECT_TRUE(application.Terminated());
    EXPECT_FALSE(FormMain->Visible());
}

// A control class with a field of its own: a check box whose mark stands
// for its caption being "Checked". It records each ApplyOwn the control
// base calls.
class MarkedBox final : public qt::QtControlPeer {
public:
    struct Call {
        bool first;          // no state shown before
        bool captionChanged; // as the change tells it
    };

    explicit MarkedBox(qt::QtFormPeer& form) : QtControlPeer(form, new QCheckBox(form.Window())) {}

    QCheckBox* Box() const { return static_cast<QCheckBox*>(Widget()); }
    std::vector<Call> calls;

private:
    void ApplyOwn(const backend::ControlChange& change) override
    {
        calls.push_back({change.before == nullptr, change.Changed(&backend::ControlState::caption)});
        Box()->setChecked(change.now.caption == "Checked");
    }
};

struct IgnoredFormEvents final : backend::FormEvents {
    void NativeResized(TSize) noexcept override {}
    void NativeCloseRequested() noexcept override {}
    void NativeFailed(std::exception_ptr) noexcept override {}
};

// The base shows the caption through the widget's text property, whatever
// its class, and hands the class each change, the first with nothing before.
TEST_F(InProcess, AClassesOwnFieldsReachItsWidgetByApplyOwn)
{
    application.Initialize();
    IgnoredFormEvents events;
    const std::unique_ptr<backend::FormPeer> form = Application->Toolkit()->CreateForm(events, {});
    MarkedBox box(static_cast<qt::QtFormPeer&>(*form));
    box.Apply({{10, 10, 75, 25}, "Checked"});
    box.Apply({{10, 20, 75, 25}, "Checked"});
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_TRUE(box.calls[0].first && box.calls[0].captionChanged);
    EXPECT_FALSE(box.calls[1].first || box.calls[1].captionChanged);
    EXPECT_EQ(box.Box()->text(), "Checked");
    EXPECT_TRUE(box.Box()->isChecked());
    box.Apply({{10, 20, 75, 25}, "Plain"});
    ASSERT_EQ(box.calls.size(), 3u);
    EXPECT_TRUE(box.calls[2].captionChanged);
    EXPECT_EQ(box.Box()->text(), "Plain");
    EXPECT_FALSE(box.Box()->isChecked());
}

// Repeats the test below for each way of dismissing a box, with the parameter passed straight to
// the watcher.
class DismissBox : public InProcess, public testing::WithParamInterface<ModalWatcher::Dismiss> {};

// The second click shows that the window takes input again after this kind of dismissal. Escape
// works on a box with a single button because Qt then treats that button as the escape button.
TEST_P(DismissBox, ClosesTheBoxAndTheWindowGoesOn)
{
    ShowMainForm();
    ModalWatcher watcher(GetParam());
    ClickWidget(ButtonWidget(*FormMain, Caption("btnSoftArray")));
    ClickWidget(ButtonWidget(*FormMain, Caption("btnSoftArray")));
    EXPECT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(application.Terminated());
}

INSTANTIATE_TEST_SUITE_P(Ways, DismissBox,
                         testing::Values(ModalWatcher::Dismiss::ClickOk, ModalWatcher::Dismiss::Enter,
                                         ModalWatcher::Dismiss::Space, ModalWatcher::Dismiss::Escape));

TEST_F(InProcess, ResizingKeepsTheButtonsAtTheRightEdge)
{
    ShowMainForm();
    QWidget* window = Window(*FormMain);
    window->resize(1000, 700);
    const int growth = 1000 - main_form::kForm.clientWidth;
    for (const main_form::Control& control : main_form::kControls) {
        ASSERT_TRUE(control.anchors.right && !control.anchors.left) << control.name;
        QWidget* widget = WidgetOf(*FormMain, control).widget;
        ASSERT_NE(widget, nullptr) << control.name;
        EXPECT_EQ(widget->geometry(), Geometry(control).translated(growth, 0)) << control.name;
    }
    ClickWidget(ButtonWidget(*FormMain, Caption("btnOk")));
    EXPECT_TRUE(application.Terminated());
}

// A form whose handlers fail in different ways.
class FailingForm : public TForm {
public:
    // The form carries its description as text. Each OnClick value there is a name in the table
    // that Methods() returns, so the two must be kept in step. The buttons are 25 high, and tops
    // of 30 and 60 keep the second and third apart, so that each click meets one button.
    explicit FailingForm(TComponent* owner)
        : TForm(owner, "FailingForm", Methods(),
                "object Failing: FailingForm\n"
                "  Caption = 'Failing'\n"
                "  ClientWidth = 300\n"
                "  ClientHeight = 200\n"
                "  object btnException: TButton\n"
                "    Caption = 'Exception'\n    Width = 100\n    Height = 25\n"
                "    OnClick = RaiseException\n"
                "  end\n"
                "  object btnStd: TButton\n"
                "    Caption = 'Std'\n    Top = 30\n    Width = 100\n    Height = 25\n"
                "    OnClick = RaiseStd\n"
                "  end\n"
                "  object btnOther: TButton\n"
                "    Caption = 'Other'\n    Top = 60\n    Width = 100\n    Height = 25\n"
                "    OnClick = RaiseOther\n"
                "  end\n"
                "end\n")
    {
    }

    // The three handlers cover an exception of the ui library, one from the standard library and a
    // thrown value that is no exception object at all.
    void RaiseException(TObject*) { throw Exception("handler failed"); }
    void RaiseStd(TObject*) { throw std::runtime_error("standard failure"); }
    void RaiseOther(TObject*) { throw 42; }

private:
    // Static because the constructor passes it to the base class before this object exists. The
    // table is built on first use and lives until the program ends, so the reference stays valid.
    static const TMethodTable& Methods()
    {
        static const TMethodTable methods = TMethodTable::Of<FailingForm>({
            {"RaiseException", &FailingForm::RaiseException},
            {"RaiseStd", &FailingForm::RaiseStd},
            {"RaiseOther", &FailingForm::RaiseOther},
        });
        return methods;
    }
};

TEST_F(InProcess, AHandlerThatThrowsIsReportedAndTheLoopGoesOn)
{
    application.Initialize();
    FailingForm* form = nullptr;
    application.CreateForm(&form);
    ModalWatcher watcher;
    // Queued before Run, which blocks until the form closes. Until the form is visible the step
    // returns false and is tried again 10 ms later.
    PollUntil([&] {
        if (!form->Visible())
            return false;
        // Each click returns once its error box is dismissed, so the boxes come in this order. The
        // first caption is repeated at the end to show that handlers still run after all three
        // kinds of failure.
        for (const char* caption : {"Exception", "Std", "Other", "Exception"})
            ClickWidget(ButtonWidget(*form, caption));
        // Ends the Run call below; without it the watchdog would have to.
        form->Close();
        return true;
    });
    application.Run();

    ASSERT_EQ(watcher.seen.size(), 4u);
    // The thrown int carries no message, so its box has empty text but is still expected to
    // appear.
    const char* expectedTexts[] = {"handler failed", "standard failure", "", "handler failed"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(watcher.seen[i].text, expectedTexts[i]);
        EXPECT_EQ(watcher.seen[i].title, "SortDemo");
        EXPECT_EQ(watcher.seen[i].icon, QMessageBox::Critical);
        EXPECT_EQ(watcher.seen[i].buttons, QStringList{"OK"});
    }
}

// Two of the form's buttons, and the window system's own way of closing a window.
enum class EndBy { Ok, Cancel, WindowClose };

class ProgramEnding : public InProcess, public testing::WithParamInterface<EndBy> {};

TEST_P(ProgramEnding, EndsWithExitCodeZero)
{
    ModalWatcher watcher;
    // Set up before ProgramMain, which does not return until the program ends. FormMain is null
    // until the routine has made the form, so it is tested before it is used.
    PollUntil([&] {
        if (!FormMain || !FormMain->Visible())
            return false;
        // Returns after the box is dismissed, so the program is ended with no box open.
        ClickWidget(ButtonWidget(*FormMain, Caption("btnSoftArray")));
        switch (GetParam()) {
        case EndBy::Ok:
            ClickWidget(ButtonWidget(*FormMain, Caption("btnOk")));
            break;
        case EndBy::Cancel:
            ClickWidget(ButtonWidget(*FormMain, Caption("btnCancel")));
            break;
        case EndBy::WindowClose:
            // Closes the platform window behind the widget, as a title bar button would, without
            // going through the form's Close.
            Window(*FormMain)->windowHandle()->close();
            break;
        }
        return true;
    });
    EXPECT_EQ(ProgramMain(), 0);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].text, "Array is sorted.");
    // The fixture's application object still holds the form, so it can be read after the routine
    // has returned.
    EXPECT_FALSE(FormMain->Visible());
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramEnding, testing::Values(EndBy::Ok, EndBy::Cancel, EndBy::WindowClose));

// One way for start-up to fail: `raise` throws, `shown` is the text the error box must have, and
// `name` is the test's suffix, so it has to be unique and alphanumeric.
struct StartFailure {
    const char* name;
    std::function<void()> raise;
    const char* shown;
};

class StartUpFailure : public InProcess, public testing::WithParamInterface<StartFailure> {};

TEST_P(StartUpFailure, IsShownAndExitsOne)
{
    // Making the window's buttons fails, so creating the main form does.
    TClassRegistry classes = TClassRegistry::Standard();
    classes.RegisterClass(TButton::Published(), [raise = GetParam().raise](TComponent*) {
        raise();
        return std::unique_ptr<TControl>();
    });
    application.FormLoader = DescriptionLoader(std::move(classes));
    ModalWatcher watcher;
    EXPECT_EQ(ProgramMain(), 1);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].text, GetParam().shown);
    EXPECT_EQ(watcher.seen[0].title, "SortDemo");
    EXPECT_EQ(watcher.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(FormMain, nullptr);
}

// The second case throws a plain int, so there is no message to pass on and the expected text is
// empty.
INSTANTIATE_TEST_SUITE_P(Ways, StartUpFailure,
                         testing::Values(StartFailure{"Exception", [] { throw Exception("cannot make a button"); },
                                                      "cannot make a button"},
                                         StartFailure{"OtherObject", [] { throw 42; }, ""}),
                         [](const testing::TestParamInfo<StartFailure>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Each press opens a new box and returns when it is gone, so a press that is lost or a box that is
// recorded twice shows up in the count.
TEST_F(InProcess, AThousandPressesEachShowTheSortedText)
{
    ShowMainForm();
    ModalWatcher watcher;
    QPushButton* sortArray = ButtonWidget(*FormMain, Caption("btnSoftArray"));
    for (int press = 0; press < 1000; ++press) {
        ClickWidget(sortArray);
        // Gives every press its own 20 s in place of one limit for the whole thousand.
        StillGoing();
    }
    ASSERT_EQ(watcher.seen.size(), 1000u);
    // ASSERT stops at the first wrong text, so one fault does not print up to a thousand failures.
    for (std::size_t i = 0; i < watcher.seen.size(); ++i)
        ASSERT_EQ(watcher.seen[i].text, "Array is sorted.") << "press " << i;
}

TEST_F(InProcess, ButtonsAndTheBoxTextReachAssistiveTechnology)
{
    ShowMainForm();
    for (const main_form::Control& expected : main_form::kControls) {
        const QString caption = Text(expected.caption);
        const Shown shown = WidgetOf(*FormMain, expected);
        ASSERT_NE(shown.widget, nullptr) << expected.name;
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(shown.widget);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->role(), shown.role) << caption.toStdString();
        EXPECT_EQ(control->text(QAccessible::Name), caption);
    }

    // The main window is a frame named by its caption.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(Window(*FormMain));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), Text(main_form::kForm.caption));

    ModalWatcher watcher;
    QStringList boxNames;
    watcher.whileOpen = [&](QMessageBox& box) {
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&box);
        ASSERT_NE(dialog, nullptr);
        // An alert that says it is modal; the application keeps its name,
        // which screen readers announce.
        EXPECT_EQ(dialog->role(), QAccessible::AlertMessage);
        EXPECT_TRUE(dialog->state().modal);
        EXPECT_EQ(QApplication::applicationName(), "SortDemo");
        // The box's text and its button, as a screen reader walks them.
        for (int i = 0; i < dialog->childCount(); ++i) {
            QAccessibleInterface* child = dialog->child(i);
            if (child->role() == QAccessible::StaticText || child->role() == QAccessible::Button)
                boxNames << child->text(QAccessible::Name).remove(QLatin1Char('&'));
            for (int j = 0; j < child->childCount(); ++j) {
                if (child->child(j)->role() == QAccessible::Button)
                    boxNames << child->child(j)->text(QAccessible::Name).remove(QLatin1Char('&'));
            }
        }
    };
    ClickWidget(ButtonWidget(*FormMain, Caption("btnSoftArray")));
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_TRUE(boxNames.contains("Array is sorted.")) << boxNames.join(", ").toStdString();
    EXPECT_TRUE(boxNames.contains("OK")) << boxNames.join(", ").toStdString();
}

} // namespace

namespace {

// Run twice by CTest: on a plain screen and with QT_SCALE_FACTOR=1.5. The
// description's sizes are at 96 pixels per inch; device pixels follow the
// screen, and the window is drawn at the device resolution.
TEST_F(InProcess, WindowButtonsAndTextScaleWithTheScreen)
{
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
    ShowMainForm();
    QWidget* window = Window(*FormMain);
    EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), scale);
    const main_form::Form& form = main_form::kForm;
    EXPECT_EQ(window->size(), QSize(form.clientWidth, form.clientHeight)) << "sizes stay in the description's units";

    const QPixmap drawn = window->grab();
    EXPECT_EQ(drawn.size(), QSize(qRound(form.clientWidth * scale), qRound(form.clientHeight * scale)))
        << "drawn at the device resolution";
    EXPECT_DOUBLE_EQ(drawn.devicePixelRatio(), scale);

    const main_form::Control& expected = main_form::ControlNamed("btnSoftArray");
    QPushButton* sortArray = ButtonWidget(*FormMain, Text(expected.caption));
    const QRect device(sortArray->mapTo(window, QPoint(0, 0)) * scale, sortArray->size() * scale);
    EXPECT_EQ(device, QRect(Geometry(expected).topLeft() * scale, Geometry(expected).size() * scale));
    EXPECT_EQ(QFontInfo(sortArray->font()).pixelSize(), -form.font.height);
}

} // namespace
