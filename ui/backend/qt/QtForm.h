#pragma once

#include "ui/seam/Seam.h"

#include <QWidget>

class QPushButton;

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
    backend::WindowId Id() const override { return reinterpret_cast<backend::WindowId>(window_); }
    void SetCaption(const std::string& caption) override;
    void SetClientSize(TSize size) override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font, int pixelsPerInch) override;
    std::unique_ptr<backend::ButtonPeer> CreateButton(backend::ButtonEvents& events) override;
    void Show() override;
    void Hide() override;

private:
    QtFormWindow* window_; // deleted by the destructor, with its children
    QWidget* lastInTabOrder_ = nullptr;
    QString fontFamily_;
};

} // namespace ui::qt
