#include "QtAccessible.h"

#include "QtForm.h"
#include "QtMessageBox.h"

#include <QAccessibleWidget>

namespace ui::qt {
namespace {

class AccessibleBox final : public QAccessibleWidget {
public:
    explicit AccessibleBox(QWidget* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

// Qt asks the factories for each class name of an object's meta-object,
// the most derived first, and its own widgets' factory knows QMessageBox:
// from Qt 6.8 on it is asked before ours. The program's window classes
// carry meta-objects of their own, so their names come first and only this
// factory knows them.
QAccessibleInterface* CreateInterface(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (dynamic_cast<QtFormWindow*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (dynamic_cast<ModalBox*>(widget))
        return new AccessibleBox(widget);
    return nullptr;
}

} // namespace

AccessibleWindows::AccessibleWindows()
{
    QAccessible::installFactory(CreateInterface);
}

AccessibleWindows::~AccessibleWindows()
{
    QAccessible::removeFactory(CreateInterface);
}

} // namespace ui::qt
