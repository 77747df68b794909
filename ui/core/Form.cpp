#include "ui/core/Form.h"

#include "ui/core/Application.h"
#include "ui/core/Control.h"
#include "ui/core/Exception.h"

#include <algorithm>

namespace ui {

TForm::TForm(TComponent* owner, std::string className, const TMethodTable& methods)
    : TComponent(owner), className_(std::move(className))
{
    Load(methods, backend::LoadFormResource(className_));
}

TForm::TForm(TComponent* owner, std::string className, const TMethodTable& methods, std::string_view description)
    : TComponent(owner), className_(std::move(className))
{
    Load(methods, description);
}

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
    for (TControl* control : controls_)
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
    if (peer_)
        peer_->SetFont(font_, pixelsPerInch_);
}

void TForm::SetClientSize(TSize size)
{
    if (peer_)
        peer_->SetClientSize(size);
    NativeResized(size);
}

std::vector<TControl*> TForm::TabOrderedControls() const
{
    std::vector<TControl*> ordered = controls_;
    // Controls without a tab order (negative) keep their place after those
    // with one. An insertion sort, stable: a form holds a handful of
    // controls, and the library's stable_sort would be some kilobytes of the
    // code a web page downloads.
    const auto key = [](const TControl* control) { return static_cast<unsigned>(control->TabOrder()); };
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
    peer_->MakeWindow();
    return reinterpret_cast<HWND>(peer_->Id());
}

void TForm::Show()
{
    CreateHandle();
    visible_ = true;
    peer_->Show();
}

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
    options.ownTaskbarButton = Application->MainFormOnTaskBar || Application->MainForm() != this;
    peer_ = Application->Toolkit()->CreateForm(*this, options);
    peer_->SetCaption(caption_);
    peer_->SetColor(color_);
    peer_->SetFont(font_, pixelsPerInch_);
    peer_->SetClientSize(client_);
    const std::vector<TControl*> ordered = TabOrderedControls();
    for (TControl* control : ordered)
        control->CreateHandle(*peer_);
    if (!ordered.empty())
        ordered.front()->SetFocus();
}

void TForm::ThrowMissingField(std::string_view name) const
{
    throw Exception("form \"" + Name() + "\" has no component \"" + std::string(name) + "\" of the expected class");
}

void TForm::InsertControl(TControl& control)
{
    controls_.push_back(&control);
}

void TForm::RemoveControl(TControl& control)
{
    std::erase(controls_, &control);
}

void TForm::NativeResized(TSize client) noexcept
{
    client_ = client;
    for (TControl* control : controls_)
        control->ParentResized(client);
}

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
    HandleEventException(this, error);
}

} // namespace ui
