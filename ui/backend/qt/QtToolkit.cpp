#include "QtToolkit.h"

#include "QtAccessible.h"
#include "QtForm.h"
#include "QtMessageBox.h"
#include "QtNative.h"
#include "QtPlatform.h"
#include "QtText.h"
#include "ui/seam/Exception.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>

namespace ui::qt {
namespace {

// "-name" keeps the X resource name; "-platform" carries ChoosePlatform's
// choice, so that Qt does not try one that cannot connect.
char kArg0[] = "sortdemo";            // NOLINT(cppcoreguidelines-avoid-non-const-global-variables) QApplication's argv
char kNameOption[] = "-name";         // NOLINT(cppcoreguidelines-avoid-non-const-global-variables) QApplication's argv
char kName[] = "sortdemo";            // NOLINT(cppcoreguidelines-avoid-non-const-global-variables) QApplication's argv
char kPlatformOption[] = "-platform"; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables) QApplication's argv

// The handler Qt had before the toolkit's, which gets every message first.
QtMessageHandler& PreviousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Qt's Wayland client ends the process itself once it has said that the
// compositor went away: with exit code 1 in Qt 6.4, with 255 in Qt 6.8. The
// program's display is gone either way, and like any start-up or display
// failure that ends it with 1. Qt's reading thread and its main thread can
// both see the connection break: the first to say so ends the process, and
// the other waits for that end, so that the program ends once.
void EndOnLostWayland(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool lost = message.startsWith(QLatin1String("The Wayland connection "));
    static std::atomic_flag ending;
    if (lost && ending.test_and_set())
        for (;;)
            pause();
    if (PreviousHandler())
        PreviousHandler()(type, context, message);
    if (lost)
        _exit(1);
}

} // namespace

QtToolkit::QtToolkit() : argc_(3), argv_{kArg0, kNameOption, kName, nullptr, nullptr, nullptr}
{
    if (!QApplication::instance()) {
        platform_ = ChoosePlatform();
        argv_[argc_++] = kPlatformOption;
        argv_[argc_++] = platform_.data();
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // Screen readers announce the application by this name: it never changes.
    QApplication::setApplicationName(QStringLiteral("SortDemo"));
    // The Wayland app_id, and the desktop entry that gives the window its
    // icon there.
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopId));
    accessibility_ = std::make_unique<AccessibleWindows>();
    qApp->installNativeEventFilter(this);
    PreviousHandler() = qInstallMessageHandler(EndOnLostWayland);
}

QtToolkit::~QtToolkit()
{
    if (qApp)
        qApp->removeNativeEventFilter(this);
    qInstallMessageHandler(PreviousHandler());
    // Qt 6.4's Wayland client can hang in its own teardown, now and then:
    // the display's destructor waits for its reading thread, which waits in
    // wl_display_read_events() for a read that no thread will do. There the
    // application object is left to the process's end, which closes the
    // connection and frees the memory; the windows are gone already.
    if (application_ && OnWayland())
        static_cast<void>(application_.release());
}

std::unique_ptr<backend::FormPeer> QtToolkit::CreateForm(backend::FormEvents& events, const backend::FormOptions&)
{
    // On X11 every top-level window carries its own taskbar entry; there is
    // no hidden application window to share one.
    return std::make_unique<QtFormPeer>(events);
}

void QtToolkit::Run()
{
    QApplication::exec();
    if (lostWindow_)
        throw Exception(*lostWindow_);
}

void QtToolkit::Quit()
{
    QApplication::quit();
}

bool QtToolkit::ShowMessage(backend::WindowId owner, const std::string& text, const std::string& caption)
{
    QWidget* ownerWindow = nullptr;
    if (owner) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (reinterpret_cast<backend::WindowId>(window) == owner && dynamic_cast<QtFormWindow*>(window))
                ownerWindow = window;
        }
        if (!ownerWindow)
            return false;
    }
    ShowModalBox(ownerWindow, text, caption, QMessageBox::NoIcon);
    return true;
}

void QtToolkit::ShowError(const std::string& title, const std::string& message)
{
    if (lostWindow_) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
        std::fflush(stderr);
        return;
    }
    ShowModalBox(nullptr, message, title, QMessageBox::Critical);
}

bool QtToolkit::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (lostWindow_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    // Qt forgets a window it destroys itself before the server reports it
    // gone; a window Qt still knows was destroyed by someone else.
    QWidget* window = QWidget::find(destroyed->window);
    if (!window || !window->isWindow())
        return false;
    const QString title = window->windowTitle();
    lostWindow_ = title.isEmpty() ? std::string("a window of the program was destroyed by another program")
                                  : "the window \"" + FromQString(title) + "\" was destroyed by another program";
    // Every loop ends, a box's too; Run then reports the loss.
    QCoreApplication::exit(1);
    return true;
}

} // namespace ui::qt

std::unique_ptr<ui::backend::Toolkit> ui::backend::OpenToolkit()
{
    return std::make_unique<ui::qt::QtToolkit>();
}
