#include "ui/core/Button.h"

#include "ui/core/Application.h"

namespace ui {

TButton::~TButton() = default;

void TButton::Click()
{
    // A copy, so that a handler that reassigns OnClick does not free itself.
    if (TNotifyEvent handler = OnClick)
        handler(this);
}

void TButton::CreateHandle(backend::FormPeer& parent)
{
    if (peer_)
        return;
    peer_ = parent.CreateButton(*this);
    peer_->SetCaption(Caption());
    peer_->SetBounds(BoundsRect());
}

void TButton::SetFocus()
{
    if (peer_)
        peer_->SetFocus();
}

void TButton::BoundsChanged()
{
    if (peer_)
        peer_->SetBounds(BoundsRect());
}

void TButton::CaptionChanged()
{
    if (peer_)
        peer_->SetCaption(Caption());
}

void TButton::NativeClicked() noexcept
{
    try {
        Click();
    } catch (...) {
        HandleEventException(this);
    }
}

} // namespace ui
