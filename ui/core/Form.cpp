/*
 * Builds a form by running the application's loader over a description, and keeps its caption,
 * colours, font and size in fields until a native window is needed. CreateHandle then makes the
 * peer, replays those fields into it and gives each child control its native part; later changes
 * go to both field and peer. Size changes pass through NativeResized, which moves the children by
 * their anchors. The application object and its form loader must exist before a form is
 * constructed, and the toolkit must be open before Show or Handle.
 */
#include "ui/core/Form.h"

#include "ui/core/Application.h"
#include "ui/core/Control.h"
#include "ui/core/Exception.h"

#include <algorithm>
#include <array>

namespace ui {

namespace {

// Unchecked like its counterpart for controls: the setters below work only on a TForm.
TForm& AsForm(TComponent& object)
{
    return static_cast<TForm&>(object);
}

// Sets one part of the form's font.
template <class Change> void ChangeFont(TComponent& object, Change change)
{
    // SetFont takes a whole font, so the current one is copied, one part is changed and the rest
    // goes back as it was.
    TForm& form = AsForm(object);
    TFont font = form.Font();
    change(font);
    form.SetFont(std::move(font));
}

constexpr std::array<TPublishedProperty, 13> kFormProperties{{
    {"Left", TValueKind::Integer, kMinCoordinate, kMaxCoordinate,
     [](TComponent& object, TPropertyValue value) { AsForm(object).SetLeft(std::get<int>(value)); }},
    {"Top", TValueKind::Integer, kMinCoordinate, kMaxCoordinate,
     [](TComponent& object, TPropertyValue value) { AsForm(object).SetTop(std::get<int>(value)); }},
    {"Caption", TValueKind::String, 0, 0,
     [](TComponent& object, TPropertyValue value) {
         AsForm(object).SetCaption(std::get<std::string>(std::move(value)));
     }},
    {"ClientWidth", TValueKind::Integer, 0, kMaxCoordinate,
     [](TComponent& object, TPropertyValue value) {
         TForm& form = AsForm(object);
         form.SetClientSize({std::get<int>(value), form.ClientHeight()});
     }},
    {"ClientHeight", TValueKind::Integer, 0, kMaxCoordinate,
     [](TComponent& object, TPropertyValue value) {
         TForm& form = AsForm(object);
         form.SetClientSize({form.ClientWidth(), std::get<int>(value)});
     }},
    {"Color", TValueKind::Color, 0, 0,
     [](TComponent& object, TPropertyValue value) { AsForm(object).SetColor(std::get<int>(value)); }},
    {"PixelsPerInch", TValueKind::Integer, 24, 960,
     [](TComponent& object, TPropertyValue value) { AsForm(object).SetPixelsPerInch(std::get<int>(value)); }},
    {"TextHeight", TValueKind::Integer, 1, 1000,
     [](TComponent& object, TPropertyValue value) { AsForm(object).SetTextHeight(std::get<int>(value)); }},
    {"Font.Name", TValueKind::String, 0, 0,
     [](TComponent& object, TPropertyValue value) {
         ChangeFont(object, [&](TFont& font) { font.Name = std::get<std::string>(std::move(value)); });
     }},
    {"Font.Height", TValueKind::Integer, -1000, 1000,
     [](TComponent& object, TPropertyValue value) {
         ChangeFont(object, [&](TFont& font) { font.Height = std::get<int>(value); });
     }},
    {"Font.Charset", TValueKind::Charset, 0, 0,
     [](TComponent& object, TPropertyValue value) {
         ChangeFont(object, [&](TFont& font) { font.Charset = std::get<int>(value); });
     }},
    {"Font.Color", TValueKind::Color, 0, 0,
     [](TComponent& object, TPropertyValue value) {
         ChangeFont(object, [&](TFont& font) { font.Color = std::get<int>(value); });
     }},
    {"Font.Style", TValueKind::FontStyles, 0, 0,
     [](TComponent& object, TPropertyValue value) {
         ChangeFont(object, [&](TFont& font) { font.Style = std::get<TFontStyles>(value); });
     }},
}};

} // namespace

const TPublishedClass& TForm::Published()
{
    static const TPublishedClass published{"TForm", nullptr, kFormProperties};
    return published;
}

TForm::TForm(TComponent* owner, std::string className, const TMethodTable& methods)
    : TComponent(owner), className_(std::move(className))
{
    // Reads the member, since the parameter has been moved from by now.
    Load(methods, backend::LoadFormResource(className_));
}

TForm::TForm(TComponent* owner, std::string className, const TMethodTable& methods, std::string_view description)
    : TComponent(owner), className_(std::move(className))
{
    Load(methods, description);
}

// Left to ~TComponent, the controls would be freed after this class's members had ended, and each
// one's destructor still calls RemoveControl, which edits childControls_.
TForm::~TForm()
{
    // The controls' native parts go before the window that holds them.
    DestroyComponents();
    peer_.reset();
}

void TForm::Load(const TMethodTable& methods, std::string_view description)
{
    if (!Application)
        throw Exception("a form needs the application object");
    if (!Application->FormLoader)
        throw Exception("the application object has no form loader");
    try {
        Application->FormLoader(*this, methods, description);
    } catch (...) {
        // A failed constructor runs no destructor of ours: free the controls
        // made so far while the form they are placed on is still whole.
        DestroyComponents();
        throw;
    }
    // Size and controls may have been set in any order during loading, so the references are taken
    // again here: the finished bounds against the finished client size. Later resizes are measured
    // from that pair.
    for (TControl* control : childControls_)
        control->UpdateAnchorRules();
}

void TForm::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    if (peer_)
        peer_->SetCaption(caption_);
}

void TForm::SetColor(TColor color)
{
    color_ = color;
    if (peer_)
        peer_->SetColor(color_);
}

void TForm::SetFont(TFont font)
{
    font_ = std::move(font);
    if (peer_)
        peer_->SetFont(font_, pixelsPerInch_);
}

void TForm::SetPixelsPerInch(int pixelsPerInch)
{
    pixelsPerInch_ = pixelsPerInch;
    // The peer takes font and resolution together, so a new resolution sends the font again.
    if (peer_)
        peer_->SetFont(font_, pixelsPerInch_);
}

void TForm::SetClientSize(TSize size)
{
    if (peer_)
        peer_->SetClientSize(size);
    // Called directly so that the size and the controls follow even without a window. If the peer
    // reports the same size as well, nothing moves twice: the anchors give the same bounds from
    // the same reference, and Change drops equal values.
    NativeResized(size);
}

std::vector<TControl*> TForm::TabOrderedControls() const
{
    std::vector<TControl*> ordered = childControls_;
    // Controls without a tab order (negative) keep their place after those
    // with one. An insertion sort, stable: a form holds a handful of
    // controls, and the library's stable_sort would be some kilobytes of the
    // code a web page downloads.
    const auto key = [](const TControl* control) { return static_cast<unsigned>(control->TabOrder()); };
    // As unsigned, -1 becomes the largest key and sorts last. Tab orders 2, -1, 0 stay put at the
    // first step; then 0 moves past both, giving 0, 2, -1. The strict comparison stops at an equal
    // key, which keeps ties in the order placed.
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        TControl* const control = ordered[i];
        std::size_t at = i;
        for (; at > 0 && key(ordered[at - 1]) > key(control); --at)
            ordered[at] = ordered[at - 1];
        ordered[at] = control;
    }
    return ordered;
}

HWND TForm::Handle()
{
    CreateHandle();
    // Having a peer is not enough for an identifier, so the window is made before Id is read. It
    // is not shown.
    peer_->MakeWindow();
    return reinterpret_cast<HWND>(peer_->Id());
}

void TForm::Show()
{
    CreateHandle();
    // Set before the peer shows the window, so that a Close made during that call finds the form
    // visible and hides it.
    visible_ = true;
    peer_->Show();
}

// Only hides: the peer stays, and a later Show uses it again. The flag is cleared before Hide so
// that a nested Close does not hide twice. It is set only after CreateHandle, so peer_ exists
// whenever it is true. Closing the main form ends the application even if it was not visible.
void TForm::Close()
{
    if (visible_) {
        visible_ = false;
        peer_->Hide();
    }
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::CreateHandle()
{
    if (peer_)
        return;
    if (!Application || !Application->Toolkit())
        throw Exception("the application object is not initialized");
    backend::FormOptions options;
    // Only the main form can go without its own button, and only while MainFormOnTaskBar is false;
    // any other form gets one.
    options.ownTaskbarButton = Application->MainFormOnTaskBar || Application->MainForm() != this;
    peer_ = Application->Toolkit()->CreateForm(*this, options);
    peer_->SetCaption(caption_);
    peer_->SetColor(color_);
    peer_->SetFont(font_, pixelsPerInch_);
    peer_->SetClientSize(client_);
    const std::vector<TControl*> ordered = TabOrderedControls();
    for (TControl* control : ordered)
        control->CreateHandle(*peer_);
    // The first control in the tab order that can take the focus has it.
    const auto first = std::find_if(ordered.begin(), ordered.end(), [](const TControl* c) { return c->CanFocus(); });
    if (first != ordered.end())
        (*first)->SetFocus();
}

void TForm::ThrowMissingField(std::string_view name) const
{
    throw Exception("form \"" + Name() + "\" has no component \"" + std::string(name) + "\" of the expected class");
}

void TForm::InsertControl(TControl& control)
{
    // The list does not own the control; the component's owner does. Appending keeps the order
    // placed, which decides ties in the tab order.
    childControls_.push_back(&control);
}

void TForm::RemoveControl(TControl& control)
{
    std::erase(childControls_, &control);
}

void TForm::NativeResized(TSize client) noexcept
{
    // Stored before the controls move, so that one that takes its anchor reference anew meanwhile
    // reads the new size.
    client_ = client;
    for (TControl* control : childControls_)
        control->ParentResized(client);
}

// Called from the native side and noexcept, so an exception from Close has to be caught and
// reported here; escaping, it would end the program.
void TForm::NativeCloseRequested() noexcept
{
    try {
        Close();
    } catch (...) {
        HandleEventException(this, std::current_exception());
    }
}

void TForm::NativeFailed(std::exception_ptr error) noexcept
{
    // A null error is accepted and reported as one without a message.
    HandleEventException(this, error);
}

} // namespace ui
