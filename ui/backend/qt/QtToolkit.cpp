#include "QtToolkit.h"

#include "QtForm.h"
#include "QtMessageBox.h"
#include "ui/core/Exception.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace ui::qt {
namespace {

// argv[0] ends in '/' so that Qt's fallback application name is empty: an
// empty window title then stays empty. "-name" keeps the X resource name.
char kArg0[] = "sortdemo/";
char kNameOption[] = "-name";
char kName[] = "sortdemo";

// Qt aborts the process when its X11 platform cannot connect; find out first.
void RequireDisplayIfX11()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool x11 = !platform || !*platform || std::strncmp(platform, "xcb", 3) == 0;
    if (!x11)
        return;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        throw Exception("cannot open display: DISPLAY is not set");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error)
        throw Exception(std::string("cannot open display \"") + display + "\"");
}

} // namespace

QtToolkit::QtToolkit() : argc_(3), argv_{kArg0, kNameOption, kName, nullptr}
{
    if (!QApplication::instance()) {
        RequireDisplayIfX11();
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("SortDemo"));
}

QtToolkit::~QtToolkit() = default;

std::unique_ptr<backend::FormPeer> QtToolkit::CreateForm(backend::FormEvents& events, const backend::FormOptions&)
{
    // On X11 every top-level window carries its own taskbar entry; there is
    // no hidden application window to share one.
    return std::make_unique<QtFormPeer>(events);
}

void QtToolkit::Run()
{
    QApplication::exec();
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
    ShowModalBox(nullptr, message, title, QMessageBox::Critical);
}

} // namespace ui::qt

std::unique_ptr<ui::backend::Toolkit> ui::backend::OpenToolkit()
{
    return std::make_unique<ui::qt::QtToolkit>();
}
