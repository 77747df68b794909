#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

// What a test saw of one modal box.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QWidget* owner = nullptr;
    bool modal = false;
};

// Watches the event loop for modal message boxes, as a person at the screen
// would: records each one, runs `whileOpen`, then dismisses it.
class ModalWatcher : public QObject {
public:
    enum class Dismiss { ClickOk, Enter, Space, Escape };

    explicit ModalWatcher(Dismiss how = Dismiss::ClickOk);
    ~ModalWatcher() override;

    std::vector<SeenBox> seen;
    std::function<void(QMessageBox& box)> whileOpen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Poll();

    Dismiss how_;
    QTimer timer_;
    QPointer<QMessageBox> handled_;
};

// Clicks the middle of `widget` through its window, as the platform would.
void ClickWidget(QWidget* widget);
// Types one key into the window that holds `widget`.
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Runs `step` every 10 ms on the event loop until it returns true.
void PollUntil(std::function<bool()> step);
