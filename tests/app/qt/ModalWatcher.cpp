/*
 * Answers modal boxes while the test that opened them is still blocked in its click. The event
 * filter and a 10 ms timer both lead to Poll, which runs inside the box's own event loop, records
 * the box, calls the test's hook and then dismisses it. ClickWidget and PressKey send their input
 * to the window's handle, so focus and blocking apply as for real input.
 */
#include "ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>

ModalWatcher::ModalWatcher(Dismiss how) : how_(how)
{
    // A box is handled as soon as it shows; the timer catches any other.
    qApp->installEventFilter(this);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
}

ModalWatcher::~ModalWatcher()
{
    qApp->removeEventFilter(this);
}

bool ModalWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
        QTimer::singleShot(0, this, [this] { Poll(); });
    return false;
}

void ModalWatcher::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == handled_ || !box->isVisible())
        return;
    // Set before the hook runs, because the hook may process events and enter Poll again for the
    // same box. As a QPointer it turns null when the box is deleted, so a later box at the same
    // address is still recorded.
    handled_ = box;

    SeenBox s;
    s.title = box->windowTitle();
    s.text = box->text();
    s.icon = box->icon();
    for (QAbstractButton* button : box->buttons())
        s.buttons << button->text().remove(QLatin1Char('&'));
    s.owner = box->parentWidget();
    s.modal = box->isModal();
    seen.push_back(s);

    if (whileOpen)
        whileOpen(*box);
    switch (how_) {
    case Dismiss::ClickOk:
        ClickWidget(box->defaultButton());
        break;
    case Dismiss::Enter:
        PressKey(box, Qt::Key_Return);
        break;
    case Dismiss::Space:
        PressKey(box, Qt::Key_Space);
        break;
    case Dismiss::Escape:
        PressKey(box, Qt::Key_Escape);
        break;
    }
}

void ClickWidget(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, widget->rect().center()));
}

void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget->window()->windowHandle(), key, modifiers);
}

void PollUntil(std::function<bool()> step)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
        // The timer is inside its own timeout signal here, so its deletion is left to the event
        // loop.
        if (step())
            timer->deleteLater();
    });
    timer->start(10);
}
