#include "QtButton.h"

#include "QtForm.h"

namespace ui::qt {

QtButtonPeer::QtButtonPeer(QtFormPeer& form, backend::ButtonEvents& events)
    : QtControlPeer(form, new QPushButton(form.Window()))
{
    QPushButton* button = Button();
    // Enter on the focused button clicks it, as Space does.
    button->setAutoDefault(true);
    button->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button, &QPushButton::clicked, button, [&events] { events.NativeClicked(); });
}

void QtButtonPeer::ShowCaption(const QString& caption)
{
    Button()->setText(caption);
}

} // namespace ui::qt

std::unique_ptr<ui::backend::ControlPeer> ui::backend::CreateButtonPeer(FormPeer& form, ButtonEvents& events)
{
    return std::make_unique<qt::QtButtonPeer>(static_cast<qt::QtFormPeer&>(form), events);
}
