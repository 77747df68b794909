#pragma once

#include "ui/core/Control.h"
#include "ui/seam/Seam.h"

#include <memory>

namespace ui {

// A push button. Mouse, Space and Enter on the focused button raise OnClick.
class TButton : public TControl, private backend::ButtonEvents {
public:
    explicit TButton(TComponent* owner) : TControl(owner) {}
    ~TButton() override;

    TNotifyEvent OnClick;

    // Raises OnClick, if set, with this button as the sender.
    void Click();

    void CreateHandle(backend::FormPeer& parent) override;
    bool HandleAllocated() const override { return peer_ != nullptr; }
    void SetFocus() override;

protected:
    void BoundsChanged() override;
    void CaptionChanged() override;

private:
    void NativeClicked() noexcept override;

    std::unique_ptr<backend::ButtonPeer> peer_;
};

} // namespace ui
