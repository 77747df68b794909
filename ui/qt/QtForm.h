#pragma once

#include "ui/Backend.h"

#include <QWidget>

class QPushButton;

// What a form's Handle points to on this back end.
struct HWND__ {
    QWidget* widget;
};

namespace ui::qt {

// The top-level window of a form; its client area is the whole widget.
class QtFormWindow final : public QWidget {
public:
    explicit QtFormWindow(backend::FormEvents& events);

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

    HWND Handle() override { return &handle_; }
    void SetCaption(const std::string& caption) override;
    void SetClientSize(TSize size) override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font, int pixelsPerInch) override;
    std::unique_ptr<backend::ButtonPeer> CreateButton(backend::ButtonEvents& events) override;
    void Show() override;
    void Hide() override;

private:
    QtFormWindow* window_; // deleted by the destructor, with its children
    HWND__ handle_;
    QWidget* lastInTabOrder_ = nullptr;
};

} // namespace ui::qt
