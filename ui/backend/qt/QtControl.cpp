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

void QtControlPeer::SetBounds(const TRect& bounds)
{
    bounds_ = bounds;
    Place();
}

void QtControlPeer::Place()
{
    widget_->setGeometry(form_.Scale().ToLogical(bounds_));
}

void QtControlPeer::SetFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

} // namespace ui::qt
