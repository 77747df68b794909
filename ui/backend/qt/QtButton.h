#pragma once

#include "ui/seam/Seam.h"

#include <QPointer>
#include <QPushButton>

namespace ui::qt {

class QtButtonPeer final : public backend::ButtonPeer {
public:
    QtButtonPeer(QWidget& parent, backend::ButtonEvents& events);
    ~QtButtonPeer() override;

    QPushButton* Widget() const { return button_; }

    void SetBounds(const TRect& bounds) override;
    void SetCaption(const std::string& caption) override;
    void SetFocus() override;

private:
    QPointer<QPushButton> button_; // owned by the parent window too
};

} // namespace ui::qt
