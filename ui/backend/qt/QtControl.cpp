#include "QtControl.h"

#include "QtForm.h"

namespace ui::qt {

QtControlPeer::QtControlPeer(QtFormPeer& form, QWidget* widget) : widget_(widget)
{
    form.AddControl(*widget);
}

QtControlPeer::~QtControlPeer()
{
    delete widget_.data();
}

void QtControlPeer::SetBounds(const TRect& bounds)
{
    widget_->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void QtControlPeer::SetFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

} // namespace ui::qt
