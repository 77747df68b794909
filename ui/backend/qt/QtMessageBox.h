#pragma once

#include <QMessageBox>
#include <QPointer>

#include <string>

namespace ui::qt {

// The box MessageBoxA and the error reports show: a message box with one OK
// button, transient for and modal to its owner. While it is open the owner is
// disabled, as a Windows owner window is under its message box, so that no
// click, key or assistive technology's action reaches the owner's controls.
class ModalBox final : public QMessageBox {
    Q_OBJECT // a class name of its own, which the accessibility factory meets first

public:
    ModalBox(QWidget* owner, const std::string& text, const std::string& title, QMessageBox::Icon icon);
    ~ModalBox() override;
    ModalBox(const ModalBox&) = delete;
    ModalBox& operator=(const ModalBox&) = delete;

    // Shows the box and returns once it is dismissed.
    void Run();

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DisableOwner();
    void EnableOwner();

    QPointer<QWidget> owner_;
    QPointer<QWidget> ownerFocus_; // where the focus goes back to
    bool ownerDisabled_ = false;
    bool emptyTitle_;
};

// A modal box with one OK button, transient for `owner`; Enter, Space and
// Esc dismiss it. An empty title stays empty on the screen.
void ShowModalBox(QWidget* owner, const std::string& text, const std::string& title, QMessageBox::Icon icon);

} // namespace ui::qt
