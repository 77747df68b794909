#pragma once

#include "QtText.h"
#include "ui/seam/Seam.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui::qt {

class QtFormPeer;

// What every control on a form's window has: a child widget placed in the
// form's units, scaled from its resolution to Qt's logical pixels (which
// scale with the screen by themselves), with the window's font and palette.
class QtControlPeer : public backend::ControlPeer {
public:
    ~QtControlPeer() override;
    QtControlPeer(const QtControlPeer&) = delete;
    QtControlPeer& operator=(const QtControlPeer&) = delete;

    QWidget* Widget() const { return widget_; }

    void SetBounds(const TRect& bounds) override;
    void SetFocus() override;
    // Places the widget at its bounds, at the form's resolution now.
    void Place();

protected:
    // `widget` is a new child of `form`'s window; it comes last in the tab order.
    QtControlPeer(QtFormPeer& form, QWidget* widget);

private:
    QtFormPeer& form_;
    QPointer<QWidget> widget_; // owned by the parent window too
    TRect bounds_;
};

} // namespace ui::qt
