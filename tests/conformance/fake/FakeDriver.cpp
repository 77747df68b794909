// The conformance suite on the headless back end. Its "platform" is the
// fake's own memory, which is what this driver reads: what the fake was
// told, resolved as a screen at 96 to the inch would show it (sizes scaled
// from the form's resolution, texts decoded, colours resolved, fonts
// measured with fixed metrics).

#include "tests/conformance/Runner.h"

#include "ui/backend/fake/FakeToolkit.h"
#include "ui/seam/Text.h"

#include <deque>
#include <stdexcept>

namespace {

using namespace conformance;
using ui::fake::FakeForm;

// The fake's one font: its cell is a fifth taller than its em, about
// Tahoma's proportion (11 pixels to the em, 13 to the cell).
int CellOf(int em)
{
    // Adds a fifth of the em, rounded to nearest: 11 gives 11 + 13 / 5 = 13.
    return em + (em + 2) / 5;
}
int EmOf(int cell)
{
    // Undoes CellOf for each em from 0 up: 13 gives 68 / 6 = 11. The other way round need not
    // hold, since CellOf skips some heights: a cell of 9 gives an em of 8, whose cell is 10.
    return (cell * 5 + 3) / 6;
}

// MulDiv's rounding: to the nearest, halves away from zero.
int MulDiv(int value, int numerator, int denominator)
{
    // Widened before multiplying, so a large value cannot overflow int.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Integer division truncates toward zero, so a negative product is negated, rounded and
    // negated back: -1 * 96 / 192 gives -1, as 1 * 96 / 192 gives 1. The denominator must be
    // positive.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

int PerInch(const FakeForm& form)
{
    // A form with no positive resolution counts as 96, which leaves its sizes unscaled and keeps
    // ToScreen from dividing by zero.
    return form.PixelsPerInch() > 0 ? form.PixelsPerInch() : 96;
}
int ToScreen(const FakeForm& form, int value)
{
    return MulDiv(value, 96, PerInch(form));
}

// Keeps no window state: each call looks its form up again by id, so an id that no longer names a
// form throws instead of reading a stale pointer. The only thing held between calls is the queue
// of box watches.
class FakeDriver final : public Driver {
public:
    std::string Name() const override { return "fake"; }
    void Settle() override {}
    std::chrono::milliseconds Patience() const override { return std::chrono::milliseconds(0); }

    std::string Title(WindowId window) override { return ui::Utf8FromWindows1252(Form(window).Caption()); }
    ui::TSize ClientSize(WindowId window) override
    {
        const FakeForm& form = Form(window);
        return {ToScreen(form, form.ClientSize().Width), ToScreen(form, form.ClientSize().Height)};
    }
    bool Visible(WindowId window) override { return Form(window).Visible(); }
    Rgb Background(WindowId window) override { return Form(window).ShownColor(); }

    std::vector<ControlSeen> Controls(WindowId window) override
    {
        const FakeForm& form = Form(window);
        std::vector<ControlSeen> controls;
        for (const ui::fake::FakeControl* control : form.Controls()) {
            const ui::TRect& b = control->Bounds();
            const int left = ToScreen(form, b.Left);
            const int top = ToScreen(form, b.Top);
            // The edges are scaled and the size is their difference, so controls that touch still
            // touch after rounding. At 120 to the inch, Left 2 and Width 2 give edges 2 and 3, a
            // width of 1, where scaling the width alone would give 2.
            const ui::TRect shown{left, top, ToScreen(form, b.Left + b.Width) - left,
                                  ToScreen(form, b.Top + b.Height) - top};
            controls.push_back({ui::Utf8FromWindows1252(control->Caption()), shown, form.Focused() == control});
        }
        return controls;
    }

    // The control index is ignored, unchecked: the form's font answers for every control.
    FontSeen ControlFont(WindowId window, int) override
    {
        const FakeForm& form = Form(window);
        const ui::TFont& font = form.Font();
        const auto scaled = [&form](int pixels) { return ToScreen(form, pixels); };
        FontSeen seen;
        seen.family = font.Name;
        // A negative Height is the em, any other the cell; the missing one is derived after
        // scaling. At 120 to the inch, -14 gives an em of 11 and a cell of 13.
        if (font.Height < 0) {
            seen.emHeight = scaled(-font.Height);
            seen.cellHeight = CellOf(seen.emHeight);
        } else {
            seen.cellHeight = scaled(font.Height);
            seen.emHeight = EmOf(seen.cellHeight);
        }
        seen.bold = font.Style.Contains(ui::fsBold);
        seen.italic = font.Style.Contains(ui::fsItalic);
        seen.underline = font.Style.Contains(ui::fsUnderline);
        seen.strikeOut = font.Style.Contains(ui::fsStrikeOut);
        return seen;
    }

    Rgb PlatformColor(int index) override { return ui::fake::ShownRgb(ui::clSystemColor | index); }

    void Click(WindowId window, int control) override
    {
        // A bad index throws runtime_error inside Control; a control of another kind gives null
        // here and is reported as not applicable.
        auto* button = dynamic_cast<ui::fake::FakeButton*>(Control(window, control));
        if (!button)
            throw NotApplicable("the control is no button");
        button->Click();
    }

    void Press(WindowId window, Key key) override
    {
        switch (key) {
        case Key::Space:
            Form(window).Press(FakeForm::Key::Space);
            break;
        case Key::Enter:
            Form(window).Press(FakeForm::Key::Enter);
            break;
        case Key::Tab:
            Form(window).Press(FakeForm::Key::Tab);
            break;
        case Key::Escape:
            break; // a window without a box has nothing to cancel
        }
    }

    void Resize(WindowId window, ui::TSize client) override
    {
        FakeForm& form = Form(window);
        // The inverse of ToScreen: at 120 to the inch, a client width of 400 becomes 500 form
        // units, which ClientSize reads back as 400.
        form.Resize({MulDiv(client.Width, PerInch(form), 96), MulDiv(client.Height, PerInch(form), 96)});
    }
    void CloseFromTitleBar(WindowId window) override { Form(window).RequestClose(); }

    // The fake's boxes are modal in that their hooks run while they are
    // open; dismissing one is returning from its hook, however the user
    // does it.
    void WatchNextBox(Dismissal, std::function<void(const BoxSeen&)> seen) override
    {
        ui::fake::FakeToolkit& toolkit = Toolkit();
        // Queued only after Toolkit() has succeeded, so a closed toolkit throws without leaving a
        // watch behind. Both hooks below draw on this one queue: a message or an error, whichever
        // comes first, takes the oldest watch.
        watches_.push_back(std::move(seen));
        toolkit.WhileMessageShown = [this](const ui::fake::ShownMessage& message) {
            const FakeForm* owner = Toolkit().FormById(message.owner);
            bool othersDisabled = false;
            // One disabled form other than the owner is enough to set this.
            for (const FakeForm* form : Toolkit().Forms())
                othersDisabled = othersDisabled || (form != owner && !form->Enabled());
            Met({ui::Utf8FromWindows1252(message.text), ui::Utf8FromWindows1252(message.caption), message.owner,
                 owner && !owner->Enabled(), othersDisabled});
        };
        toolkit.WhileErrorShown = [this](const std::string& title, const std::string& message) {
            Met({ui::Utf8FromWindows1252(message), ui::Utf8FromWindows1252(title), 0, false});
        };
    }
    // The hooks stay installed; with the queue empty, Met returns at once.
    void Disarm() override { watches_.clear(); }

private:
    static ui::fake::FakeToolkit& Toolkit()
    {
        ui::fake::FakeToolkit* toolkit = ui::fake::Toolkit();
        if (!toolkit)
            throw std::runtime_error("the fake toolkit is not open");
        return *toolkit;
    }
    static FakeForm& Form(WindowId window)
    {
        FakeForm* form = Toolkit().FormById(window);
        if (!form)
            throw std::runtime_error("no fake window " + std::to_string(window));
        return *form;
    }
    static ui::fake::FakeControl* Control(WindowId window, int control)
    {
        const auto& controls = Form(window).Controls();
        if (control < 0 || static_cast<std::size_t>(control) >= controls.size())
            throw std::runtime_error("no control " + std::to_string(control));
        return controls[static_cast<std::size_t>(control)];
    }
    void Met(const BoxSeen& box)
    {
        if (watches_.empty())
            return;
        // Taken off the queue before it runs, because the watch may itself show a box or call
        // Disarm: a nested Met must find the next watch, and clearing the queue must not destroy
        // the function being run.
        std::function<void(const BoxSeen&)> seen = std::move(watches_.front());
        watches_.pop_front();
        seen(box);
    }

    std::deque<std::function<void(const BoxSeen&)>> watches_;
};

} // namespace

int main(int argc, char** argv)
{
    // The toolkit's hooks capture this object's address, so it has to outlive the whole run.
    FakeDriver driver;
    return RunConformance(driver, argc, argv);
}
