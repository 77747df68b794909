#include "ui/core/Button.h"

#include "ui/core/Application.h"

namespace ui {

TButton::~TButton()
{
    // The peer holds this button as its events object.
    DestroyHandle();
}

void TButton::Click()
{
    // A copy, so that a handler that reassigns OnClick does not free itself.
    if (TNotifyEvent handler = OnClick)
        handler(this);
}

std::unique_ptr<backend::ControlPeer> TButton::CreatePeer(backend::FormPeer& parent)
{
    return backend::CreateButtonPeer(parent, *this);
}

void TButton::NativeClicked() noexcept
{
    try {
        Click();
    } catch (...) {
        HandleEventException(this, std::current_exception());
    }
}

} // namespace ui
