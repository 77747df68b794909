/*
 * Sets window properties and titles directly on the display server, through the connection and
 * native objects Qt already holds. The functions that act on a window check the platform first and
 * do nothing on one they don't handle. X11 property changes are only queued on Qt's connection, in
 * order with Qt's own requests, until something flushes it.
 */
#include "QtNative.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>
#include <xdg-shell-client-protocol.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace ui::qt {
namespace {

// Null without an application object or on a platform other than X11; the connection stays Qt's
// and must not be closed here.
xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name)
{
    // The 0 asks the server to create the atom if it doesn't exist yet. Waiting for the reply
    // costs a round trip.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    // xcb allocates the reply with malloc and leaves it to the caller; free accepts the null of a
    // failed request.
    std::free(reply);
    return atom;
}

} // namespace

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool OnWayland()
{
    // A prefix test, since Qt also has variants such as "wayland-egl".
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void SetWindowClass(QWindow& window)
{
    xcb_connection_t* connection = OnX11() ? X11Connection() : nullptr;
    if (!connection)
        return;
    // Instance and class, each ending in a NUL.
    static constexpr char kInstance[] = "sortdemo";
    // Each sizeof counts its terminating NUL, so the value is 9 + 22 = 31 bytes.
    char value[sizeof kInstance + sizeof kDesktopId];
    std::memcpy(value, kInstance, sizeof kInstance);
    std::memcpy(value + sizeof kInstance, kDesktopId, sizeof kDesktopId);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, sizeof value, value);
}

void ClearShownTitle(QWindow& window)
{
    if (OnX11()) {
        if (xcb_connection_t* connection = X11Connection()) {
            const auto id = static_cast<xcb_window_t>(window.winId());
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                                nullptr);
            // Window managers prefer this UTF-8 title to WM_NAME, so both are emptied.
            const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
            const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
            if (netWmName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmName, utf8, 8, 0, nullptr);
        }
    } else if (OnWayland()) {
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        auto* toplevel =
            native ? static_cast<xdg_toplevel*>(native->nativeResourceForWindow("xdg_toplevel", &window)) : nullptr;
        if (toplevel)
            xdg_toplevel_set_title(toplevel, "");
    }
}

void FlushRequests()
{
    if (xcb_connection_t* connection = OnX11() ? X11Connection() : nullptr)
        xcb_flush(connection);
}

} // namespace ui::qt
