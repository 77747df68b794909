#include "QtControl.h"

#include "QtForm.h"

namespace ui::qt {

QtControlPeer::QtControlPeer(QtFormPeer& form, QWidget* widget) : form_(form), widget_(widget)
{
    form_.AddControl(*this);
}

QtControlPeer::~QtControlPeer()
{
    form_.RemoveControl(*this);
    delete widget_.data();
}

void QtControlPeer::Apply(const backend::ControlState& state)
{
    const bool first = !state_;
    const bool moved = first || state.bounds != state_->bounds;
    const bool renamed = first || state.caption != state_->caption;
    state_ = state;
    if (moved)
        Place();
    if (renamed)
        ShowCaption(ToQString(state_->caption));
}

void QtControlPeer::Place()
{
    if (state_)
        widget_->setGeometry(form_.Scale().ToLogical(state_->bounds));
}

void QtControlPeer::SetFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

} // namespace ui::qt
