/*
 * Ties a child widget to its form for the peer's lifetime and brings it to each state the layer
 * applies, by comparing that state with the one before.
 */
#include "QtControl.h"

#include "QtForm.h"

#include <utility>

namespace ui::qt {

QtControlPeer::QtControlPeer(QtFormPeer& form, QWidget* widget) : form_(form), widget_(widget)
{
    form_.AddControl(*this);
}

QtControlPeer::~QtControlPeer()
{
    form_.RemoveControl(*this);
    // The QPointer is null if the parent window has already deleted the widget, and deleting null
    // does nothing.
    delete widget_.data();
}

void QtControlPeer::Apply(const backend::ControlState& state)
{
    const std::optional<backend::ControlState> before = std::exchange(state_, state);
    const backend::ControlChange change{*state_, before ? &*before : nullptr};
    if (change.Changed(&backend::ControlState::bounds))
        Place();
    // Every widget class a control uses shows its text by this property.
    if (change.Changed(&backend::ControlState::caption))
        widget_->setProperty("text", ToQString(state_->caption));
    ApplyOwn(change);
}

void QtControlPeer::Place()
{
    // The form also calls this when its resolution changes, which may come before the first Apply.
    if (state_)
        widget_->setGeometry(form_.Scale().ToLogical(state_->bounds));
}

void QtControlPeer::SetFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

} // namespace ui::qt
