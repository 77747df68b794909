#pragma once

#include "ui/core/Control.h"
#include "ui/seam/Seam.h"

namespace ui {

// A push button. Mouse, Space and Enter on the focused button raise OnClick.
class TButton : public TControl, private backend::ButtonEvents {
public:
    explicit TButton(TComponent* owner) : TControl(owner) {}
    ~TButton() override;
    TButton(const TButton&) = delete;
    TButton& operator=(const TButton&) = delete;

    // A control's properties and OnClick.
    static const TPublishedClass& Published();

    TNotifyEvent OnClick;

    // Raises OnClick, if set, with this button as the sender.
    void Click();

protected:
    std::unique_ptr<backend::ControlPeer> CreatePeer(backend::FormPeer& parent) override;

private:
    void NativeClicked() noexcept override;
};

} // namespace ui
