/*
 * Plays the case table against one back end and prints a result line per case. RunConformance sets
 * up the application once, then gives each selected case a fresh form built from its description;
 * CasePlayer visits the steps in order, the step's type choosing the Do overload. Acting steps go
 * through the form or the driver, and checks read back what the driver sees, except click counts,
 * which the form keeps itself. A failed check is noted and the case goes on, while an exception
 * ends it: NotApplicable as n/a, another std::exception as a failure.
 */
#include "Runner.h"

#include "Cases.h"

#include "ui/core/Application.h"
#include "ui/core/Control.h"
#include "ui/core/Exception.h"
#include "ui/core/Form.h"
#include "ui/core/MethodTable.h"
#include "ui/core/WinApiShim.h"
#include "ui/forms/FormReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace conformance {
namespace {

// The case's form: its buttons' handlers count clicks or fail.
class TCaseForm : public ui::TForm {
public:
    TCaseForm(ui::TComponent* owner, std::string_view description) : TForm(owner, "TCaseForm", Methods(), description)
    {
    }

    void Clicked(ui::TObject* sender) { ++clicks[sender]; }
    // The text is what the failing-button cases expect in the error box, so the two must change
    // together.
    void Fails(ui::TObject*) { throw ui::Exception("the handler failed"); }

    // Keyed by the sender's address, so two buttons with the same handler are counted apart.
    std::map<const ui::TObject*, int> clicks;

private:
    static const ui::TMethodTable& Methods()
    {
        // Built on first use and shared by all forms of the class; the names are those the
        // descriptions give to OnClick.
        static const ui::TMethodTable methods = ui::TMethodTable::Of<TCaseForm>({
            {"Clicked", &TCaseForm::Clicked},
            {"Fails", &TCaseForm::Fails},
        });
        return methods;
    }
};

std::string Describe(const ui::TRect& r)
{
    // Position, then size: the first button of the two-button form reads 217,8 75x25.
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) + "x" +
           std::to_string(r.Height);
}

std::string Describe(ui::TSize s)
{
    return std::to_string(s.Width) + "x" + std::to_string(s.Height);
}

std::string Describe(Rgb rgb)
{
    // Room for the hash sign, six digits and the terminator. The mask below keeps the number to
    // six digits, so 0x00FF00 gives #00ff00 and nothing is cut off.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

bool SameFamily(const std::string& a, const std::string& b)
{
    // Passing both ends makes names of different length unequal without reading past the shorter
    // one. The casts matter because tolower is undefined for a negative char.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// An owner that is no window on any platform the program runs on.
constexpr WindowId kBadHandle = 0x7FFF0001;

class CasePlayer {
public:
    CasePlayer(Driver& driver, const Case& testCase, TCaseForm& form) : driver_(driver), case_(testCase), form_(form) {}

    const std::vector<std::string>& Faults() const { return faults_; }

    void Play()
    {
        // Faults do not stop the loop, so one run can report several; an exception from a step
        // leaves it and skips the remaining steps.
        for (const Step& step : case_.steps)
            std::visit([this](const auto& s) { Do(s); }, step);
    }

private:
    WindowId Window() { return reinterpret_cast<WindowId>(form_.Handle()); }
    WindowId AnotherWindow()
    {
        if (!another_)
            throw std::runtime_error("the case shows no other window");
        return reinterpret_cast<WindowId>(another_->Handle());
    }

    ui::TControl& Control(int index)
    {
        // The index is a place in the tab order, the same numbering the driver uses, so a control
        // changed here is the one SeenControl reads under that index.
        const std::vector<ui::TControl*> controls = form_.TabOrderedControls();
        if (index < 0 || static_cast<std::size_t>(index) >= controls.size())
            throw std::runtime_error("the case's form has no control " + std::to_string(index));
        return *controls[static_cast<std::size_t>(index)];
    }

    ControlSeen SeenControl(int index)
    {
        // Read afresh at each call, so a check repeated by Eventually sees the current state. Too
        // few controls is an exception, not a mismatch: it passes straight through Eventually and
        // ends the case without another try.
        const std::vector<ControlSeen> controls = driver_.Controls(Window());
        if (index < 0 || static_cast<std::size_t>(index) >= controls.size())
            throw std::runtime_error("the window shows " + std::to_string(controls.size()) + " controls, not control " +
                                     std::to_string(index));
        return controls[static_cast<std::size_t>(index)];
    }

    // Tries `mismatch` until it finds none, letting the platform settle in
    // between, for the driver's patience; the last mismatch is a fault.
    void Eventually(const std::function<std::optional<std::string>()>& mismatch)
    {
        // The steady clock keeps the wait right if the system time is changed meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + driver_.Patience();
        for (;;) {
            // The check comes before the deadline test, so it runs at least once, and once more
            // after the last Settle. A check that holds at once never waits.
            std::optional<std::string> fault = mismatch();
            if (!fault)
                return;
            if (std::chrono::steady_clock::now() >= deadline) {
                faults_.push_back(*fault);
                return;
            }
            driver_.Settle();
        }
    }

    // Shown when the platform shows it: the user's next action may need it.
    void Do(const Show&)
    {
        form_.Show();
        Eventually([&]() -> std::optional<std::string> {
            if (driver_.Visible(Window()))
                return std::nullopt;
            return "the window never came on the screen";
        });
    }
    void Do(const ShowAnother& step)
    {
        // Replacing the owner frees the window of an earlier ShowAnother; another_ is pointed at
        // the new form on the next line.
        anotherOwner_ = std::make_unique<ui::TComponent>(nullptr);
        another_ = ui::TComponent::Create<TCaseForm>(*anotherOwner_, case_.description);
        // Caption and size are set before Show, so the window comes up already different from the
        // first, which a driver may need to tell them apart.
        another_->SetCaption(step.caption);
        another_->SetClientSize(step.client);
        another_->Show();
        Eventually([&]() -> std::optional<std::string> {
            if (driver_.Visible(AnotherWindow()))
                return std::nullopt;
            return "the other window never came on the screen";
        });
    }
    void Do(const SetCaption& step) { form_.SetCaption(step.text); }
    void Do(const SetClientSize& step) { form_.SetClientSize(step.size); }
    void Do(const SetColor& step) { form_.SetColor(step.color); }
    void Do(const SetFont& step) { form_.SetFont(step.font); }
    void Do(const SetControlCaption& step) { Control(step.control).SetCaption(step.text); }
    void Do(const SetControlBounds& step)
    {
        const ui::TRect& b = step.bounds;
        Control(step.control).SetBounds(b.Left, b.Top, b.Width, b.Height);
    }

    WindowId OwnerOf(Owner kind)
    {
        switch (kind) {
        case Owner::None:
            return 0;
        case Owner::Form:
            return Window();
        case Owner::BadHandle:
            return kBadHandle;
        case Owner::FreedWindow: {
            WindowId freed = 0;
            {
                // The handle is read while the form lives; the end of this block destroys scratch
                // and with it the form, leaving a number that no longer names a window.
                ui::TComponent scratch(nullptr);
                auto* other = ui::TComponent::Create<TCaseForm>(scratch, case_.description);
                other->Show();
                freed = reinterpret_cast<WindowId>(other->Handle());
            }
            // Gives the platform time to carry out the destruction before the handle is offered as
            // an owner.
            driver_.Settle();
            return freed;
        }
        case Owner::ForeignWindow:
            // Zero means the platform has no such window. Passing it on would ask for an ownerless
            // box and test something else, so the case ends as not applicable.
            if (const WindowId foreign = driver_.ForeignWindow())
                return foreign;
            throw NotApplicable("the platform gives no other program's window");
        }
        return 0;
    }

    void Do(const ShowBox& step)
    {
        const WindowId owner = OwnerOf(step.owner);
        std::optional<BoxSeen> seen;
        // The watch must be set first: MessageBoxA returns only once the box is gone, so the box
        // is read and dismissed during that call.
        driver_.WatchNextBox(step.how, [&seen](const BoxSeen& box) { seen = box; });
        const int result = MessageBoxA(reinterpret_cast<HWND>(owner), step.text.c_str(), step.title.c_str(), MB_OK);
        // A refused box leaves its watch unmet. Left armed, it would meet a later box and write to
        // a local variable that no longer exists.
        driver_.Disarm();
        // A box with only an OK button returns IDOK for Enter, Escape and the title bar's close
        // button too; 0 is the call's failure result.
        const int expected = step.shown ? IDOK : 0;
        if (result != expected)
            faults_.push_back("MessageBoxA returned " + std::to_string(result) + ", expected " +
                              std::to_string(expected));
        // Past this test the two agree, so an empty seen below means a box that was rightly
        // refused, with nothing more to compare.
        if (seen.has_value() != step.shown) {
            faults_.push_back(step.shown ? "no box was seen" : "a box was shown: " + Quoted(seen->text));
            return;
        }
        if (!seen)
            return;
        if (seen->text != step.textSeen)
            faults_.push_back("the box says " + Quoted(seen->text) + ", expected " + Quoted(step.textSeen));
        if (seen->title != step.titleSeen)
            faults_.push_back("the box's title is " + Quoted(seen->title) + ", expected " + Quoted(step.titleSeen));
        if (seen->owner != owner)
            faults_.push_back("the box belongs to window " + std::to_string(seen->owner) + ", expected " +
                              std::to_string(owner));
        // Must hold both ways: a given owner is disabled, and without an owner no window is
        // reported as disabled.
        if (seen->ownerDisabled != (owner != 0))
            faults_.push_back(owner ? "the owner took input while its box was up"
                                    : "a window was disabled by an ownerless box");
        if (!another_)
            return;
        // Throwing replaces the case's notes with the reason, so it is done only while there are
        // no faults; otherwise they stand and the case fails.
        if (!seen->othersDisabled) {
            if (faults_.empty())
                throw NotApplicable("the driver cannot tell whether a window beside the box takes input");
            return;
        }
        // The box is modal to its owner alone, so the second window must keep its input whether
        // the box has an owner or not.
        if (*seen->othersDisabled)
            faults_.push_back(owner ? "the other window took no input while the first one's box was up"
                                    : "the other window was disabled by an ownerless box");
    }

    // The user's actions are not waited for here; the Expect steps that follow wait for their
    // effect.
    void Do(const Click& step) { driver_.Click(Window(), step.control); }
    void Do(const Press& step) { driver_.Press(Window(), step.key); }
    void Do(const Resize& step) { driver_.Resize(Window(), step.client); }
    void Do(const CloseFromTitleBar&) { driver_.CloseFromTitleBar(Window()); }

    void Do(const ExpectErrorFrom& step)
    {
        std::vector<std::string> seen;
        const std::size_t expected = step.whileShown ? 2 : 1;
        // Runs while the first box is still up. Its text is stored before the second error is
        // raised, so seen[0] is the first box and seen[1] the second, although the second is
        // dismissed first.
        driver_.WatchNextBox(Dismissal::OkButton, [&](const BoxSeen& first) {
            seen.push_back(first.text);
            if (!step.whileShown)
                return;
            // Armed before the error is raised, so that the second box finds its watch waiting.
            driver_.WatchNextBox(Dismissal::OkButton, [&](const BoxSeen& second) { seen.push_back(second.text); });
            ui::Application->HandleException(nullptr, std::make_exception_ptr(ui::Exception(*step.whileShown)));
        });
        driver_.Click(Window(), step.action.control);
        // The click may return before the boxes have come, so they are waited for.
        Eventually([&]() -> std::optional<std::string> {
            if (seen.size() >= expected)
                return std::nullopt;
            return std::to_string(seen.size()) + " error boxes seen, expected " + std::to_string(expected);
        });
        // The watches refer to this function's locals, so unmet ones are dropped before it
        // returns.
        driver_.Disarm();
        // With no box seen, the wait above has already noted the fault; the size tests here and
        // below only guard the indexing.
        if (!seen.empty() && seen[0] != step.message)
            faults_.push_back("the error box says " + Quoted(seen[0]) + ", expected " + Quoted(step.message));
        if (step.whileShown && seen.size() > 1 && seen[1] != *step.whileShown)
            faults_.push_back("the second error box says " + Quoted(seen[1]) + ", expected " +
                              Quoted(*step.whileShown));
    }

    void Do(const ExpectTitle& step)
    {
        Eventually([&]() -> std::optional<std::string> {
            const std::string title = driver_.Title(step.ofAnother ? AnotherWindow() : Window());
            if (title == step.utf8)
                return std::nullopt;
            return "the title is " + Quoted(title) + ", expected " + Quoted(step.utf8);
        });
    }
    void Do(const ExpectClientSize& step)
    {
        Eventually([&]() -> std::optional<std::string> {
            const ui::TSize size = driver_.ClientSize(Window());
            if (size == step.size)
                return std::nullopt;
            return "the client area is " + Describe(size) + ", expected " + Describe(step.size);
        });
    }
    void Do(const ExpectVisible& step)
    {
        Eventually([&]() -> std::optional<std::string> {
            if (driver_.Visible(Window()) == step.visible)
                return std::nullopt;
            return step.visible ? "the window is not shown" : "the window is still shown";
        });
    }
    void Do(const ExpectControl& step)
    {
        Eventually([&]() -> std::optional<std::string> {
            const ControlSeen control = SeenControl(step.control);
            if (control.text == step.utf8 && control.bounds == step.bounds)
                return std::nullopt;
            return "control " + std::to_string(step.control) + " shows " + Quoted(control.text) + " at " +
                   Describe(control.bounds) + ", expected " + Quoted(step.utf8) + " at " + Describe(step.bounds);
        });
    }
    void Do(const ExpectFocus& step)
    {
        Eventually([&]() -> std::optional<std::string> {
            if (SeenControl(step.control).focused)
                return std::nullopt;
            return "control " + std::to_string(step.control) + " does not have the focus";
        });
    }
    void Do(const ExpectClicks& step)
    {
        // The same address that Clicked receives as its sender. A button not yet clicked has no
        // entry, and the lookup below then adds one with count 0.
        const ui::TObject* sender = &Control(step.control);
        Eventually([&]() -> std::optional<std::string> {
            const int count = form_.clicks[sender];
            if (count == step.count)
                return std::nullopt;
            return "control " + std::to_string(step.control) + " was clicked " + std::to_string(count) +
                   " times, expected " + std::to_string(step.count);
        });
    }
    void Do(const ExpectBackground& step)
    {
        // The colour given wins over the system index. The platform's colour is read once, before
        // the tries, so each try compares with the same value.
        const Rgb expected = step.rgb ? *step.rgb : driver_.PlatformColor(step.systemIndex.value_or(0));
        Eventually([&]() -> std::optional<std::string> {
            const Rgb background = driver_.Background(Window());
            if (background == expected)
                return std::nullopt;
            return "the background is " + Describe(background) + ", expected " + Describe(expected);
        });
    }
    void Do(const ExpectFont& step)
    {
        Eventually([&]() -> std::optional<std::string> {
            const FontSeen font = driver_.ControlFont(Window(), step.control);
            // Gathers each difference, so one note shows all that is wrong with the font.
            std::string fault;
            if (!SameFamily(font.family, step.family))
                fault += " family " + Quoted(font.family) + ", expected " + Quoted(step.family) + ";";
            if (step.emHeight && std::abs(font.emHeight - *step.emHeight) > step.slack)
                fault += " character height " + std::to_string(font.emHeight) + ", expected " +
                         std::to_string(*step.emHeight) + ";";
            // The slack counts both ways: an expected cell height of 16 with slack 1 accepts 15 to
            // 17.
            if (step.cellHeight && std::abs(font.cellHeight - *step.cellHeight) > step.slack)
                fault += " cell height " + std::to_string(font.cellHeight) + ", expected " +
                         std::to_string(*step.cellHeight) + ";";
            // Styles are compared even when the step leaves them out, so a plain ExpectFont also
            // demands that the font is not bold, italic or underlined. The note gives three
            // digits, 100 being bold only.
            if (font.bold != step.bold || font.italic != step.italic || font.underline != step.underline)
                fault += std::string(" bold/italic/underline ") + (font.bold ? "1" : "0") + (font.italic ? "1" : "0") +
                         (font.underline ? "1" : "0") + ", expected " + (step.bold ? "1" : "0") +
                         (step.italic ? "1" : "0") + (step.underline ? "1" : "0") + ";";
            if (fault.empty())
                return std::nullopt;
            return "control " + std::to_string(step.control) + "'s font:" + fault;
        });
    }

    Driver& driver_;
    const Case& case_;
    TCaseForm& form_;
    // ShowAnother's window, freed before the case's form.
    std::unique_ptr<ui::TComponent> anotherOwner_;
    // Owned by anotherOwner_. Null until ShowAnother runs, which is how the box step knows whether
    // a second window must be checked.
    TCaseForm* another_ = nullptr;
    std::vector<std::string> faults_;
};

enum class Result { Pass, Fail, NotApplicable };

Result Play(Driver& driver, const Case& testCase, std::vector<std::string>& notes)
{
    try {
        ui::TComponent owner(nullptr); // frees the case's form, whatever happens
        auto* form = ui::TComponent::Create<TCaseForm>(owner, testCase.description);
        // Declared after the owner and so destroyed before it: the player refers to the form and
        // must not outlive it.
        CasePlayer player(driver, testCase, *form);
        player.Play();
        notes = player.Faults();
        return notes.empty() ? Result::Pass : Result::Fail;
    } catch (const NotApplicable& reason) {
        notes = {reason.what()};
        return Result::NotApplicable;
    } catch (const std::exception& error) {
        notes = {std::string("stopped: ") + error.what()};
        return Result::Fail;
    }
}

} // namespace

int RunConformance(Driver& driver, int argc, char** argv)
{
    // Selects cases by a part of their name, case-sensitively: box-dismissed runs
    // box-dismissed-by-enter and box-dismissed-by-escape.
    const std::string only = argc > 1 ? argv[1] : "";
    ui::TApplication application;
    // Set before Initialize and before the first case creates a form from its description.
    application.FormLoader = ui::DescriptionLoader();
    application.Initialize();

    int failed = 0;
    int ran = 0;
    std::printf("%-48s %-12s %s\n", "case", "back end", "result");
    for (const Case& testCase : Cases()) {
        if (testCase.name.find(only) == std::string::npos)
            continue;
        ++ran;
        std::vector<std::string> notes;
        const Result result = Play(driver, testCase, notes);
        // The case's windows were freed when Play returned; this lets the platform finish with
        // them before the next case opens its own.
        driver.Settle();
        const char* word = result == Result::Pass ? "pass" : result == Result::Fail ? "FAIL" : "n/a";
        std::printf("%-48s %-12s %s\n", testCase.name.c_str(), driver.Name().c_str(), word);
        for (const std::string& note : notes)
            std::printf("    %s\n", note.c_str());
        // Keeps the results so far visible if a later case hangs or crashes.
        std::fflush(stdout);
        if (result == Result::Fail)
            ++failed;
    }
    // A mistyped filter must not look like success, so it has an exit code of its own, 2.
    if (ran == 0) {
        std::fprintf(stderr, "no case's name contains \"%s\"\n", only.c_str());
        return 2;
    }
    std::printf("%d cases on %s, %d failed\n", ran, driver.Name().c_str(), failed);
    // Cases that are not applicable count as run but not as failed, so they leave the exit code at
    // 0.
    return failed == 0 ? 0 : 1;
}

} // namespace conformance
