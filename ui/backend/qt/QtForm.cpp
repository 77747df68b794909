#include "QtForm.h"

#include "QtColors.h"
#include "QtControl.h"
#include "QtFonts.h"
#include "QtNative.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QResizeEvent>
#include <QWindow>

#include <utility>

namespace ui::qt {
namespace {

// The program's icon, compiled in at a few sizes (the picture of the Windows
// build's MAINICON), for every window of the program. Reading it runs Qt's
// image readers, which takes a while: it is set once the first window is on
// its way to the screen; window managers read the icon again when it changes.
void ProvideProgramIcon()
{
    static bool provided = false;
    if (provided)
        return;
    provided = true;
    QIcon icon;
    const QDir pictures(QStringLiteral(":/icons/MAINICON"));
    for (const QString& name : pictures.entryList(QDir::Files))
        icon.addFile(pictures.filePath(name));
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);
}

} // namespace

namespace {

int MulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : -((-product + half) / denominator));
}

} // namespace

int DesignScale::ToLogical(int value) const
{
    return MulDiv(value, 96, design);
}

int DesignScale::ToDesign(int value) const
{
    return MulDiv(value, design, 96);
}

QRect DesignScale::ToLogical(const TRect& bounds) const
{
    const int left = ToLogical(bounds.Left);
    const int top = ToLogical(bounds.Top);
    return {left, top, ToLogical(bounds.Left + bounds.Width) - left, ToLogical(bounds.Top + bounds.Height) - top};
}

QtFormWindow::QtFormWindow(backend::FormEvents& events, const DesignScale& scale)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                           Qt::WindowCloseButtonHint),
      events_(events), scale_(scale)
{
}

void QtFormWindow::ResizeTo(QSize size)
{
    if (isVisible() && OnWayland() && size != this->size()) {
        requested_ = size;
        replaced_ = this->size();
    }
    resize(size);
}

void QtFormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The compositor's resize: a configure that brings back the size the
    // program replaced was sent before the compositor had the program's
    // (the one that answers the window's first frame, on sway), and the
    // program's size is put back, once. Any other size is the user's or
    // the compositor's own and stands.
    if (event->spontaneous() && requested_) {
        const QSize requested = *std::exchange(requested_, std::nullopt);
        if (size() == replaced_ && windowState() == Qt::WindowNoState) {
            resize(requested);
            return;
        }
    }
    // The window's size now, not the event's: a resize the window manager
    // made while an older one was on its way reaches the widget first, and
    // the event that comes then carries the older size, with none after it.
    events_.NativeResized({scale_.ToDesign(width()), scale_.ToDesign(height())});
}

void QtFormWindow::closeEvent(QCloseEvent* event)
{
    // The form decides: its Close hides the window and may end the program.
    event->ignore();
    events_.NativeCloseRequested();
}

QtFormPeer::QtFormPeer(backend::FormEvents& events) : window_(std::make_unique<QtFormWindow>(events, scale_))
{
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
}

QtFormPeer::~QtFormPeer() = default;

void QtFormPeer::SetCaption(const std::string& caption)
{
    window_->setWindowTitle(ToQString(caption));
}

void QtFormPeer::SetClientSize(TSize size)
{
    client_ = size;
    window_->ResizeTo(QSize(scale_.ToLogical(size.Width), scale_.ToLogical(size.Height)));
}

void QtFormPeer::SetColor(TColor color)
{
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ToQColor(color, palette));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
}

void QtFormPeer::SetFont(const TFont& font, int pixelsPerInch)
{
    const QFont qfont = ToQFont(font, pixelsPerInch);
    fontFamily_ = ToQString(font.Name);
    window_->setFont(qfont);
    QPalette palette = window_->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font.Color, palette));
    palette.setColor(QPalette::ButtonText, ToQColor(font.Color, palette));
    window_->setPalette(palette);
    // The form's resolution is the unit of its sizes too.
    const int design = pixelsPerInch > 0 ? pixelsPerInch : 96;
    if (design != scale_.design) {
        scale_.design = design;
        SetClientSize(client_);
        for (QtControlPeer* control : controlPeers_)
            control->Place();
    }
}

void QtFormPeer::AddControl(QtControlPeer& peer)
{
    controlPeers_.push_back(&peer);
    QWidget& control = *peer.Widget();
    if (lastInTabOrder_)
        QWidget::setTabOrder(lastInTabOrder_, &control);
    lastInTabOrder_ = &control;
    // A window not yet shown shows its children with it. Showing a control
    // now would size it to its text first, loading the whole font database
    // before the window can map, for a size its bounds replace at once.
    if (window_->isVisible())
        control.show();
}

void QtFormPeer::RemoveControl(QtControlPeer& peer)
{
    std::erase(controlPeers_, &peer);
}

void QtFormPeer::Show()
{
    window_->winId(); // makes the native window, so its hints can be set before it maps
    if (QWindow* native = window_->windowHandle()) {
        // At a fractional screen scale Qt asks the window manager for sizes
        // in steps of whole device pixels, counted from a base size; from
        // zero, 714 x 614 at 1.5 would snap to 1070 x 920. Counting from the
        // form's own size keeps it exact. The minimum is stated so that the
        // window manager does not take the base size for one.
        native->setBaseSize(window_->size());
        native->setMinimumSize(QSize(1, 1));
        SetWindowClass(*native);
    }
    window_->show();
    // The icon, and the form's font where it has to be loaded for the program
    // first, take a while: not before the window is on its way to the screen,
    // but before its first paint.
    FlushRequests();
    ProvideProgramIcon();
    if (!fontFamily_.isEmpty())
        ProvideFontFamily(fontFamily_);
}

void QtFormPeer::Hide()
{
    window_->hide();
}

} // namespace ui::qt
