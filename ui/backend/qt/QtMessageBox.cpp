#include "QtMessageBox.h"

#include "QtNative.h"
#include "QtText.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace ui::qt {
namespace {

// Without an icon QMessageBox still keeps an indent where one would be, and
// sets its text and button to the left and right: the text sits off-centre.
// With the indent gone, the text and the button are centred, each in the
// box's width, as in a standard message box.
void CentreWithoutIcon(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (grid && label && grid->indexOf(label) >= 0) {
        // The indent is a spacer in a column of its own, before the text's.
        for (int i = grid->count() - 1; i >= 0; --i) {
            if (QSpacerItem* spacer = grid->itemAt(i)->spacerItem()) {
                grid->removeItem(spacer);
                delete spacer;
            }
        }
        // The text takes the whole width, as the buttons below it do, so no
        // column spacing stands before it either.
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        grid->removeWidget(label);
        grid->addWidget(label, row, 0, rows, grid->columnCount());
        label->setAlignment(Qt::AlignCenter);
    }
    if (auto* buttons = box.findChild<QDialogButtonBox*>())
        buttons->setCenterButtons(true);
}

// The focus a widget of the owner gets back when its window next has the
// keyboard.
class FocusReturn final : public QObject {
public:
    FocusReturn(QWidget& owner, QWidget& target) : QObject(&owner), target_(&target) { owner.installEventFilter(this); }

    QWidget* Target() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::WindowActivate) {
            if (target_ && target_->isEnabled())
                target_->setFocus(Qt::OtherFocusReason);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> target_;
};

// Focus given to a widget of `window` while another window has the keyboard
// makes Qt ask the platform to activate `window`, and Qt's Wayland client
// then reads the native window of the window with the keyboard: one that
// has none any more crashes it.
bool FocusCanGoTo(const QWidget& window)
{
    const QWindow* focus = QGuiApplication::focusWindow();
    return !focus || focus == window.windowHandle() || focus->handle();
}

} // namespace

ModalBox::ModalBox(QWidget* owner, const std::string& text, const std::string& title, QMessageBox::Icon icon)
    : QMessageBox(icon, ToQString(title), ToQString(text), QMessageBox::NoButton, owner), owner_(owner),
      emptyTitle_(title.empty())
{
    // A title bar with a close button only, as message boxes have.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    // A plain OK button rather than the standard one, which would look up
    // an icon in the desktop's theme (most of the time a press takes) only
    // for a button that shows none.
    QPushButton* ok = addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    setEscapeButton(ok);
    setDefaultButton(ok);
    if (icon == QMessageBox::NoIcon)
        CentreWithoutIcon(*this);
}

ModalBox::~ModalBox()
{
    EnableOwner();
}

void ModalBox::Run()
{
    DisableOwner();
    // The native window, for what is set on it before it maps; not through
    // winId(), which would make the owner's buttons, its siblings, native too.
    create();
    if (QWindow* native = windowHandle()) {
        SetWindowClass(*native);
        if (emptyTitle_ && OnX11())
            ClearShownTitle(*native);
    }
    show();
    if (QWindow* native = windowHandle(); native && emptyTitle_ && OnWayland())
        ClearShownTitle(*native);
    // Disabled with the owner a moment ago, the box lost the focus it gives
    // its button; Space presses the button that has it.
    if (QPushButton* ok = defaultButton())
        ok->setFocus(Qt::OtherFocusReason);
    exec();
    EnableOwner();
}

void ModalBox::setVisible(bool visible)
{
    // The owner takes input again, and its focus back, before the box goes:
    // while the box still has its native window, and whichever way it goes
    // (a click on OK hides it without done()).
    if (!visible)
        EnableOwner();
    QMessageBox::setVisible(visible);
}

bool ModalBox::eventFilter(QObject* watched, QEvent* event)
{
    // A Wayland compositor knows nothing of the box's modality: a click on
    // the owner activates and raises the owner, over the box it cannot get
    // past. The box takes the focus back, as X11 window managers and Qt see
    // to there.
    if (watched == owner_ && event->type() == QEvent::WindowActivate && isVisible())
        QMetaObject::invokeMethod(
            this,
            [this] {
                raise();
                activateWindow();
            },
            Qt::QueuedConnection);
    return QMessageBox::eventFilter(watched, event);
}

void ModalBox::DisableOwner()
{
    if (!owner_ || !owner_->isEnabled())
        return;
    ownerFocus_ = owner_->focusWidget();
    // A box shown before the owner had its focus back from the last one.
    for (QObject* child : owner_->children()) {
        if (auto* pending = dynamic_cast<FocusReturn*>(child)) {
            ownerFocus_ = pending->Target();
            delete pending;
            break;
        }
    }
    if (OnWayland())
        owner_->installEventFilter(this);
    owner_->setEnabled(false);
    ownerDisabled_ = true;
    // The box is the owner's child, and so disabled with it; as a window of
    // its own it can be enabled again on its own.
    setEnabled(true);
}

void ModalBox::EnableOwner()
{
    if (!ownerDisabled_)
        return;
    ownerDisabled_ = false;
    if (!owner_)
        return;
    owner_->removeEventFilter(this);
    owner_->setEnabled(true);
    // Disabling moved the focus off the owner's buttons; it goes back to
    // the one that had it, as on Windows: now, or once the platform gives
    // the owner's window the keyboard if Qt cannot ask for it now.
    if (!ownerFocus_ || ownerFocus_->window() != owner_)
        return;
    if (FocusCanGoTo(*owner_))
        ownerFocus_->setFocus(Qt::OtherFocusReason);
    else
        new FocusReturn(*owner_, *ownerFocus_);
}

void ShowModalBox(QWidget* owner, const std::string& text, const std::string& title, QMessageBox::Icon icon)
{
    ModalBox box(owner, text, title, icon);
    box.Run();
}

} // namespace ui::qt
