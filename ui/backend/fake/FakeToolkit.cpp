/*
 * Plays the platform in memory: forms, controls and message boxes are plain objects, and what the
 * user does is a function call. Set-up calls leave their data in process-wide state, which
 * OpenToolkit uses up; the toolkit it makes enters itself there, and forms and controls find it
 * through that pointer. Forms are listed in the toolkit and controls in their form by raw pointers
 * that the destructors take out again, so controls must go before their form. Run plays the queued
 * steps, whose clicks and resizes reach the layer through its event interfaces.
 */
#include "ui/backend/fake/FakeToolkit.h"

#include "ui/seam/Exception.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace ui::fake {

namespace {

// The fake's own state, which tests set up and read; a real platform's
// counterpart is the display and the program's resources.
struct FakeState {
    // Not owned: the toolkit's constructor sets it and its destructor clears it.
    FakeToolkit* openToolkit = nullptr;
    std::optional<std::string> failNextOpen;
    std::function<void(FakeToolkit&)> onNextOpen;
};

FakeState& Fake()
{
    static FakeState state;
    return state;
}

// The transparent std::less<> lets LoadFormResource look up a string_view without building a
// string.
std::map<std::string, std::string, std::less<>>& Resources()
{
    static std::map<std::string, std::string, std::less<>> resources;
    return resources;
}

} // namespace

std::uint32_t ShownRgb(TColor color)
{
    if (IsSystemColor(color))
        return WindowsDefaultSystemColor(SystemColorIndex(color));
    // The low byte is red, so the outer bytes change places: 0x00112233 is shown as 0x332211.
    const auto bgr = static_cast<std::uint32_t>(color);
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

FakeControl::FakeControl(FakeForm& form) : form_(form)
{
    form_.controlPeers_.push_back(this);
}

FakeControl::~FakeControl()
{
    // Called before the control is unlinked, so the callback still finds it in Controls(). The
    // derived part is already gone by now, so Buttons() no longer lists it.
    if (Fake().openToolkit && Fake().openToolkit->WhileControlDestroyed)
        Fake().openToolkit->WhileControlDestroyed(*this);
    std::erase(form_.controlPeers_, this);
    // Press casts focused_, so it must not outlive the control it points at.
    if (form_.focused_ == this)
        form_.focused_ = nullptr;
}

void FakeControl::SetFocus()
{
    form_.focused_ = this;
}

bool FakeControl::TakesInput() const
{
    return form_.TakesInput();
}

bool FakeButton::Click()
{
    if (!TakesInput())
        return false;
    // Focus moves before the event, so a click handler that reads Focused() finds this button.
    SetFocus();
    events_.NativeClicked();
    return true;
}

FakeForm::FakeForm(backend::FormEvents& events, const backend::FormOptions& options)
    : events_(events), options_(options)
{
    if (Fake().openToolkit)
        Fake().openToolkit->forms_.push_back(this);
}

FakeForm::~FakeForm()
{
    // The layer must free a window's controls before the window; a control
    // left behind would point at a freed form.
    if (!controlPeers_.empty()) {
        std::fputs("fake back end: a form window was freed before its controls\n", stderr);
        std::abort();
    }
    // A form that outlives its toolkit has no list left to leave.
    if (Fake().openToolkit)
        std::erase(Fake().openToolkit->forms_, this);
}

void FakeForm::SetFont(const TFont& font, int pixelsPerInch)
{
    font_ = font;
    pixelsPerInch_ = pixelsPerInch;
}

std::vector<FakeButton*> FakeForm::Buttons() const
{
    std::vector<FakeButton*> buttons;
    for (FakeControl* control : controlPeers_) {
        if (auto* button = dynamic_cast<FakeButton*>(control))
            buttons.push_back(button);
    }
    return buttons;
}

// With duplicate captions, the first in tab order is found.
FakeButton* FakeForm::Button(const std::string& caption) const
{
    for (FakeButton* button : Buttons()) {
        if (button->Caption() == caption)
            return button;
    }
    return nullptr;
}

bool FakeForm::Press(Key key)
{
    if (!TakesInput())
        return false;
    if (key == Key::Space || key == Key::Enter) {
        if (auto* button = dynamic_cast<FakeButton*>(focused_))
            button->Click();
        // True means that the window took the key, even when no button has the focus.
        return true;
    }
    // From the focused control along the tab order, both ways round; with
    // none focused, from the start for either key.
    const std::size_t count = controlPeers_.size();
    const auto at = std::find(controlPeers_.begin(), controlPeers_.end(), focused_);
    const bool forward = key == Key::Tab || at == controlPeers_.end();
    // With three controls, Tab from index 2 goes to (2 + 1) % 3 = 0, and Shift+Tab from 0 to (0 +
    // 3 - 1) % 3 = 2. With none focused, the start is 2 and the direction forward, so 0 is tried
    // first. With no controls, count - 1 wraps round, but the loop never runs to use it.
    std::size_t index = at == controlPeers_.end() ? count - 1 : static_cast<std::size_t>(at - controlPeers_.begin());
    for (std::size_t step = 0; step < count; ++step) {
        index = forward ? (index + 1) % count : (index + count - 1) % count;
        if (controlPeers_[index]->TakesInput()) {
            focused_ = controlPeers_[index];
            break;
        }
    }
    return true;
}

void FakeForm::Resize(TSize client)
{
    // Stored first, so that a handler reading ClientSize() sees the new size. SetClientSize, the
    // layer's own way in, sends no event.
    client_ = client;
    events_.NativeResized(client);
}

FakeToolkit::FakeToolkit()
{
    Fake().openToolkit = this;
}

FakeToolkit::~FakeToolkit()
{
    // A newer toolkit may have taken the place since; it must stay registered.
    if (Fake().openToolkit == this)
        Fake().openToolkit = nullptr;
}

std::unique_ptr<backend::FormPeer> FakeToolkit::CreateForm(backend::FormEvents& events,
                                                           const backend::FormOptions& options)
{
    return std::make_unique<FakeForm>(events, options);
}

void FakeToolkit::Run()
{
    running_ = true;
    // A Quit from before Run does not count.
    quit_ = false;
    while (!quit_ && !script_.empty()) {
        // Taken off the queue before it runs, so a step may add further steps with Then. Steps
        // still queued when Quit is called are not played.
        std::function<void()> step = std::move(script_.front());
        script_.pop_front();
        step();
    }
    running_ = false;
    if (!quit_)
        throw Exception("the fake toolkit's script ran out before Quit: the program would wait for ever");
}

bool FakeToolkit::ShowMessage(backend::WindowId owner, const std::string& text, const std::string& caption)
{
    FakeForm* ownerForm = nullptr;
    if (owner) {
        ownerForm = FormById(owner);
        // An owner that is not an open form fails the call, and no message is recorded.
        if (!ownerForm)
            return false;
    }
    messages_.push_back({owner, text, caption});
    // Modal: the owner takes no input until the box is dismissed.
    if (ownerForm)
        ++ownerForm->disabledBy_;
    if (WhileMessageShown)
        WhileMessageShown(messages_.back());
    if (ownerForm)
        --ownerForm->disabledBy_;
    return true;
}

void FakeToolkit::ShowError(const std::string& title, const std::string& message)
{
    errors_.emplace_back(title, message);
    if (WhileErrorShown)
        WhileErrorShown(title, message);
}

FakeForm* FakeToolkit::FormById(backend::WindowId id) const
{
    for (FakeForm* form : forms_) {
        if (form->Id() == id)
            return form;
    }
    return nullptr;
}

FakeToolkit* Toolkit()
{
    return Fake().openToolkit;
}

void FailNextOpen(std::string message)
{
    Fake().failNextOpen = std::move(message);
}

void OnNextOpen(std::function<void(FakeToolkit&)> setUp)
{
    Fake().onNextOpen = std::move(setUp);
}

void SetFormResource(std::string className, std::string description)
{
    Resources()[std::move(className)] = std::move(description);
}

void ClearFormResources()
{
    Resources().clear();
}

} // namespace ui::fake

std::unique_ptr<ui::backend::Toolkit> ui::backend::OpenToolkit()
{
    if (fake::Fake().failNextOpen) {
        const std::string message = std::move(*fake::Fake().failNextOpen);
        // Cleared before the throw, so only this one open fails. A set-up from OnNextOpen stays
        // pending for the open that succeeds.
        fake::Fake().failNextOpen.reset();
        throw Exception(message);
    }
    auto toolkit = std::make_unique<fake::FakeToolkit>();
    if (auto setUp = std::move(fake::Fake().onNextOpen)) {
        // A moved-from std::function has an unspecified value, so it is emptied explicitly. Doing
        // so before the call lets the set-up register another for the open after this one.
        fake::Fake().onNextOpen = nullptr;
        setUp(*toolkit);
    }
    return toolkit;
}

std::unique_ptr<ui::backend::ControlPeer> ui::backend::CreateButtonPeer(FormPeer& form, ButtonEvents& events)
{
    return std::make_unique<fake::FakeButton>(static_cast<fake::FakeForm&>(form), events);
}

std::string ui::backend::LoadFormResource(std::string_view className)
{
    const auto& resources = fake::Resources();
    const auto found = resources.find(className);
    if (found == resources.end())
        throw Exception("the program holds no form description for \"" + std::string(className) + "\"");
    return found->second;
}
