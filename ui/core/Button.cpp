#include "ui/core/Button.h"

#include "ui/core/Application.h"

#include <array>

namespace ui {

namespace {

constexpr std::array<TPublishedProperty, 1> kButtonProperties{{
    {"OnClick", TValueKind::Method, 0, 0,
     [](TComponent& object, TPropertyValue value) {
         static_cast<TButton&>(object).OnClick = std::get<TNotifyEvent>(std::move(value));
     }},
}};

} // namespace

const TPublishedClass& TButton::Published()
{
    static const TPublishedClass published{"TButton", &TControl::Published(), kButtonProperties};
    return published;
}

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
