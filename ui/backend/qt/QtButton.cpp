/*
 * Backs a form's button with a QPushButton. The base class handles placing, caption and focus;
 * this code adds the keyboard behaviour and forwards clicks to the layer.
 */
#include "QtControl.h"
#include "QtForm.h"

#include <QPushButton>

namespace ui::qt {
namespace {

class QtButtonPeer final : public QtControlPeer {
public:
    QtButtonPeer(QtFormPeer& form, backend::ButtonEvents& events) : QtControlPeer(form, new QPushButton(form.Window()))
    {
        auto* button = static_cast<QPushButton*>(Widget());
        // Enter on the focused button clicks it, as Space does.
        button->setAutoDefault(true);
        button->setFocusPolicy(Qt::StrongFocus);
        // The lambda keeps a reference, so the events object must outlive the button; destroying
        // the button ends the connection.
        QObject::connect(button, &QPushButton::clicked, button, [&events] { events.NativeClicked(); });
    }
};

} // namespace
} // namespace ui::qt

std::unique_ptr<ui::backend::ControlPeer> ui::backend::CreateButtonPeer(FormPeer& form, ButtonEvents& events)
{
    return std::make_unique<qt::QtButtonPeer>(static_cast<qt::QtFormPeer&>(form), events);
}
