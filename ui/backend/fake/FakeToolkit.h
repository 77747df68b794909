#pragma once

// A headless back end that keeps everything in memory, for testing the
// portable layer and the program's own code without a display. Tests read
// what the layer asked of the "platform" and act as the user would: click,
// resize, close, in a script that Run plays.

#include "ui/seam/Seam.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace ui::fake {

class FakeForm;

// A colour as the fake's screen shows it, 0xRRGGBB: system colours are
// Windows 10's defaults (an index Windows does not define is black).
std::uint32_t ShownRgb(TColor color);

// What every control on a fake window has.
class FakeControl : public backend::ControlPeer {
public:
    explicit FakeControl(FakeForm& form);
    ~FakeControl() override;
    FakeControl(const FakeControl&) = delete;
    FakeControl& operator=(const FakeControl&) = delete;

    void Apply(const backend::ControlState& state) override { state_ = state; }
    void SetFocus() override;

    // The state the layer applied last, every field of it.
    const backend::ControlState& State() const { return state_; }
    const TRect& Bounds() const { return state_.bounds; }
    const std::string& Caption() const { return state_.caption; }
    FakeForm& Form() const { return form_; }
    // The user can reach the control, to click it or to tab to it: its
    // window takes input and its state lets it. A field of the state that
    // keeps the user out is one more condition here.
    bool TakesInput() const;

private:
    FakeForm& form_;
    backend::ControlState state_;
};

class FakeButton final : public FakeControl {
public:
    FakeButton(FakeForm& form, backend::ButtonEvents& events) : FakeControl(form), events_(events) {}

    // The user's click: reaches the layer unless a modal box disables the window.
    bool Click();

private:
    backend::ButtonEvents& events_;
};

class FakeForm final : public backend::FormPeer {
public:
    FakeForm(backend::FormEvents& events, const backend::FormOptions& options);
    ~FakeForm() override;
    FakeForm(const FakeForm&) = delete;
    FakeForm& operator=(const FakeForm&) = delete;

    backend::WindowId Id() const noexcept override { return reinterpret_cast<backend::WindowId>(this); }
    void SetCaption(const std::string& caption) override { caption_ = caption; }
    void SetClientSize(TSize size) override { client_ = size; }
    void SetColor(TColor color) override { color_ = color; }
    void SetFont(const TFont& font, int pixelsPerInch) override;
    void Show() override { visible_ = true; }
    void Hide() override { visible_ = false; }

    const std::string& Caption() const { return caption_; }
    TSize ClientSize() const { return client_; }
    TColor Color() const { return color_; }
    // The background as the fake's screen shows it, 0xRRGGBB.
    std::uint32_t ShownColor() const { return ShownRgb(color_); }
    const TFont& Font() const { return font_; }
    int PixelsPerInch() const { return pixelsPerInch_; }
    const backend::FormOptions& Options() const { return options_; }
    bool Visible() const { return visible_; }
    bool Enabled() const { return disabledBy_ == 0; }
    // Shown, and no modal box disables it.
    bool TakesInput() const { return Visible() && Enabled(); }
    // Controls in the order they were made, which is the tab order.
    const std::vector<FakeControl*>& Controls() const { return controlPeers_; }
    // The buttons among them.
    std::vector<FakeButton*> Buttons() const;
    // The button of that caption; null when there is none.
    FakeButton* Button(const std::string& caption) const;
    const FakeControl* Focused() const { return focused_; }

    // The user resizes the window to a new client size.
    void Resize(TSize client);
    // The keys a dialog-like window answers, as the platforms' windows do:
    // Space and Enter press the focused button, Tab and Shift+Tab move the
    // focus along the tab order to the next control that takes input. False
    // when the window takes no input.
    enum class Key { Space, Enter, Tab, ShiftTab };
    bool Press(Key key);
    // The user closes the window from its title bar.
    void RequestClose() { events_.NativeCloseRequested(); }

private:
    friend class FakeControl;
    friend class FakeToolkit;

    backend::FormEvents& events_;
    backend::FormOptions options_;
    std::string caption_;
    TSize client_;
    TColor color_ = 0;
    TFont font_;
    int pixelsPerInch_ = 0;
    bool visible_ = false;
    int disabledBy_ = 0;                     // modal boxes open over this window
    std::vector<FakeControl*> controlPeers_; // on this window, in the order made: the tab order
    FakeControl* focused_ = nullptr;
};

// A message box that was shown.
struct ShownMessage {
    backend::WindowId owner;
    std::string text;
    std::string caption;
};

class FakeToolkit final : public backend::Toolkit {
public:
    FakeToolkit();
    ~FakeToolkit() override;
    FakeToolkit(const FakeToolkit&) = delete;
    FakeToolkit& operator=(const FakeToolkit&) = delete;

    std::unique_ptr<backend::FormPeer> CreateForm(backend::FormEvents& events,
                                                  const backend::FormOptions& options) override;
    // Plays the script, one step at a time, until Quit. A script that runs
    // out first is a program that would wait for ever: Run throws.
    void Run() override;
    void Quit() override { quit_ = true; }
    bool ShowMessage(backend::WindowId owner, const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& title, const std::string& message) override;

    // Adds a step for Run to play: what the user does next.
    void Then(std::function<void()> step) { script_.push_back(std::move(step)); }
    // Runs while each message box is open, as the user would act with the
    // box in front (the box is then dismissed).
    std::function<void(const ShownMessage&)> WhileMessageShown;
    // Runs while each error box is open, with its title and message.
    std::function<void(const std::string&, const std::string&)> WhileErrorShown;
    // Runs as each control goes, while it is still on its window: where a
    // native control would send its last notifications.
    std::function<void(FakeControl&)> WhileControlDestroyed;

    const std::vector<FakeForm*>& Forms() const { return forms_; }
    FakeForm* FormById(backend::WindowId id) const;
    const std::vector<ShownMessage>& Messages() const { return messages_; }
    // Title and text of each error box.
    const std::vector<std::pair<std::string, std::string>>& Errors() const { return errors_; }
    bool Running() const { return running_; }

private:
    friend class FakeForm;

    std::vector<FakeForm*> forms_;
    std::deque<std::function<void()>> script_;
    std::vector<ShownMessage> messages_;
    std::vector<std::pair<std::string, std::string>> errors_;
    bool running_ = false;
    bool quit_ = false;
};

// The toolkit that OpenToolkit made and that is still open; null when none.
FakeToolkit* Toolkit();

// The next OpenToolkit throws Exception(message), as a platform with no
// display does; later ones succeed.
void FailNextOpen(std::string message);

// Called with the next toolkit that OpenToolkit makes, before the program
// uses it: where a test sets up the script of what the user does.
void OnNextOpen(std::function<void(FakeToolkit&)> setUp);

// The form descriptions that LoadFormResource finds, by class name.
void SetFormResource(std::string className, std::string description);
void ClearFormResources();

} // namespace ui::fake
