#include "QtButton.h"

namespace ui::qt {

QtButtonPeer::QtButtonPeer(QWidget& parent, backend::ButtonEvents& events) : button_(new QPushButton(&parent))
{
    // Enter on the focused button clicks it, as Space does.
    button_->setAutoDefault(true);
    button_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button_, &QPushButton::clicked, button_, [&events] { events.NativeClicked(); });
    // A window not yet shown shows its children with it. Showing the button
    // now would size it to its text first, loading the whole font database
    // before the window can map, for a size its bounds replace at once.
    if (parent.isVisible())
        button_->show();
}

QtButtonPeer::~QtButtonPeer()
{
    delete button_.data();
}

void QtButtonPeer::SetBounds(const TRect& bounds)
{
    button_->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

void QtButtonPeer::SetCaption(const std::string& caption)
{
    button_->setText(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
}

void QtButtonPeer::SetFocus()
{
    button_->setFocus(Qt::OtherFocusReason);
}

} // namespace ui::qt
