#pragma once

#include "ui/seam/Seam.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace ui::qt {

class QtControlPeer;

// The form's units (pixels at its resolution) to Qt's logical pixels, 96 to
// the inch, and back, rounded as MulDiv rounds; a rectangle by its edges.
struct DesignScale {
    int design = 96;

    int ToLogical(int value) const;
    int ToDesign(int value) const;
    QRect ToLogical(const TRect& bounds) const;
};

// The top-level window of a form; its client area is the whole widget.
class QtFormWindow final : public QWidget {
    Q_OBJECT // a class name of its own, which the accessibility factory meets first

public:
    QtFormWindow(backend::FormEvents& events, const DesignScale& scale);

    // The program's own resize, to `size` in logical pixels.
    void ResizeTo(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    backend::FormEvents& events_;
    const DesignScale& scale_;
    // A Wayland compositor may still be answering the window's first frame
    // when the program resizes it: its configure then brings back the size
    // the program has just replaced. Until the compositor's next resize,
    // the program's size and the one it replaced.
    std::optional<QSize> requested_;
    QSize replaced_;
};

class QtFormPeer final : public backend::FormPeer {
public:
    explicit QtFormPeer(backend::FormEvents& events);
    ~QtFormPeer() override;
    QtFormPeer(const QtFormPeer&) = delete;
    QtFormPeer& operator=(const QtFormPeer&) = delete;

    // The window's address: it names the window without making a native one.
    backend::WindowId Id() const noexcept override { return reinterpret_cast<backend::WindowId>(window_.get()); }
    void SetCaption(const std::string& caption) override;
    void SetClientSize(TSize size) override;
    void SetColor(TColor color) override;
    void SetFont(const TFont& font, int pixelsPerInch) override;
    void Show() override;
    void Hide() override;

    QWidget* Window() const { return window_.get(); }
    const DesignScale& Scale() const { return scale_; }
    // Kept by QtControlPeer: a new child of the window, last in the tab
    // order, until it goes.
    void AddControl(QtControlPeer& peer);
    void RemoveControl(QtControlPeer& peer);

private:
    DesignScale scale_; // before the window, which reads it
    TSize client_{};
    std::vector<QtControlPeer*> controlPeers_; // on this window, in the order made: the tab order
    // Owned here, and its children with it: the controls' peers, which the
    // layer frees first, delete their own widgets.
    std::unique_ptr<QtFormWindow> window_;
    QPointer<QWidget> lastInTabOrder_;
    QString fontFamily_;
};

} // namespace ui::qt
