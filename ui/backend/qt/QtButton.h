/*
 * Declares a control peer for a push button on a form's window.
 */
#pragma once

#include "QtControl.h"

#include <QPushButton>

namespace ui::qt {

class QtButtonPeer final : public QtControlPeer {
public:
    QtButtonPeer(QtFormPeer& form, backend::ButtonEvents& events);

private:
    void ShowCaption(const QString& caption) override;

    // The cast is unchecked: the widget must be a QPushButton.
    QPushButton* Button() const { return static_cast<QPushButton*>(Widget()); }
};

} // namespace ui::qt
