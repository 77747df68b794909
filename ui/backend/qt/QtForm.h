#pragma once

#include "ui/seam/Seam.h"

#include <QPointer>
#include <QWidget>

namespace ui::qt {

// The top-level window of a form; its client area is the whole widget.
class QtFormWindow final : public QWidget {
    Q_OBJECT // a class name of its own, which the accessibility factory meets first

        public : explicit QtFormWindow(backend::FormEvents& events);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    backend::FormEvents& events_;
};

class QtFormPeer final : public backend::FormPeer {
public:
    explicit QtFormPeer(backend::FormEvents& events);
    ~QtFormPeer() override;

    // The window's address: it names the window without making a native one.
    backend::WindowId Id() const noexcept override { return reinterpret_cast<backend::WindowId>(window_); }
    void SetCaption(const std::string& caption) override;
    void SetClientSize(TSize size) override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font, int pixelsPerInch) override;
    void Show() override;
    void Hide() override;

    QWidget* Window() const { return window_; }
    // Kept by QtControlPeer: a new child of the window, last in the tab order.
    void AddControl(QWidget& control);

private:
    QtFormWindow* window_; // deleted by the destructor, with its children
    QPointer<QWidget> lastInTabOrder_;
    QString fontFamily_;
};

} // namespace ui::qt
