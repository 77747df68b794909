/*
 * Declares a control peer whose cast in Button() holds because the constructor gives the base a
 * QPushButton.
 */
#pragma once

#include "QtControl.h"

#include <QPushButton>

namespace ui::qt {

class QtButtonPeer final : public QtControlPeer {
public:
    QtButtonPeer(QtFormPeer& form, backend::ButtonEvents& events);

    void SetCaption(const std::string& caption) override;

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(Widget()); }
};

} // namespace ui::qt
