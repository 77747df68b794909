#pragma once

#include "QtText.h"
#include "ui/seam/Seam.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace ui::qt {

class QtFormPeer;

// What every control on a form's window has: a child widget placed in the
// form's units, scaled from its resolution to Qt's logical pixels (which
// scale with the screen by themselves), with the window's font and palette,
// and the caption as its `text` property.
class QtControlPeer : public backend::ControlPeer {
public:
    ~QtControlPeer() override;
    QtControlPeer(const QtControlPeer&) = delete;
    QtControlPeer& operator=(const QtControlPeer&) = delete;

    QWidget* Widget() const { return widget_; }

    // Applies the bounds and caption, then the class's own fields (ApplyOwn).
    void Apply(const backend::ControlState& state) final;
    void SetFocus() override;
    // Places the widget at its bounds, at the form's resolution now.
    void Place();

protected:
    // `widget` is a new child of `form`'s window; it comes last in the tab order.
    QtControlPeer(QtFormPeer& form, QWidget* widget);
    // Applies the fields the class adds to the state; `change.before` is
    // null on the first Apply.
    virtual void ApplyOwn(const backend::ControlChange& change) { static_cast<void>(change); }

private:
    QtFormPeer& form_;
    QPointer<QWidget> widget_; // owned by the parent window too
    // What the widget shows; none until the first Apply.
    std::optional<backend::ControlState> state_;
};

} // namespace ui::qt
