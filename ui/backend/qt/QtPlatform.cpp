#include "QtPlatform.h"

#include "ui/seam/Exception.h"

#include <QLibraryInfo>

#include <wayland-client-core.h>
#include <xcb/xcb.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

namespace ui::qt {
namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// libwayland reports failures to connect on standard error itself; the
// program says what went wrong in its own one line instead.
void QuietWaylandLog(const char*, va_list)
{
}

// Nothing when a Wayland compositor answers, else why not.
std::optional<std::string> WaylandUnreachable()
{
    // A socket handed down by a parent is taken over by whoever connects
    // first: leave it to Qt.
    if (!Environment("WAYLAND_SOCKET").empty())
        return std::nullopt;
    wl_log_set_handler_client(QuietWaylandLog);
    wl_display* display = wl_display_connect(nullptr);
    if (display) {
        wl_display_disconnect(display);
        return std::nullopt;
    }
    const std::string name = Environment("WAYLAND_DISPLAY");
    if (Environment("XDG_RUNTIME_DIR").empty() && (name.empty() || name.front() != '/'))
        return std::string("cannot open display: XDG_RUNTIME_DIR is not set, so no Wayland compositor can be found");
    return "cannot open display: no Wayland compositor answers at \"" + (name.empty() ? "wayland-0" : name) + "\"";
}

// Nothing when the X server in DISPLAY answers, else why not.
std::optional<std::string> X11Unreachable()
{
    const std::string display = Environment("DISPLAY");
    if (display.empty())
        return std::string("cannot open display: DISPLAY is not set");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error)
        return "cannot open display \"" + display + "\"";
    return std::nullopt;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Nothing when the platform named (as in QT_QPA_PLATFORM, "name:options")
// can connect, as far as can be told without starting it.
std::optional<std::string> Unreachable(std::string_view platform)
{
    const std::string_view name = platform.substr(0, platform.find(':'));
    if (StartsWith(name, "wayland"))
        return WaylandUnreachable();
    if (name == "xcb")
        return X11Unreachable();
    return std::nullopt; // offscreen, vnc, ...: nothing to reach beforehand
}

bool WaylandPluginInstalled()
{
    const std::filesystem::path plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
    std::error_code error;
    return std::filesystem::exists(plugins / "platforms" / "libqwayland-generic.so", error);
}

} // namespace

std::string ChoosePlatform()
{
    const std::string requested = Environment("QT_QPA_PLATFORM");
    if (!requested.empty()) {
        std::optional<std::string> firstFailure;
        std::string_view rest = requested;
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            const std::string_view candidate = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (candidate.empty())
                continue;
            std::optional<std::string> failure = Unreachable(candidate);
            if (!failure)
                return std::string(candidate);
            if (!firstFailure)
                firstFailure = std::move(failure);
        }
        throw Exception(firstFailure.value_or("cannot open display: QT_QPA_PLATFORM names no platform"));
    }

    std::optional<std::string> waylandFailure;
    if (!Environment("WAYLAND_DISPLAY").empty() || !Environment("WAYLAND_SOCKET").empty()) {
        if (WaylandPluginInstalled()) {
            waylandFailure = WaylandUnreachable();
            if (!waylandFailure)
                return "wayland";
        }
    }
    if (std::optional<std::string> x11Failure = X11Unreachable()) {
        // Both tried: the Wayland display was the one meant if DISPLAY is not set.
        if (waylandFailure && Environment("DISPLAY").empty())
            throw Exception(*waylandFailure + ", and DISPLAY is not set");
        throw Exception(*x11Failure);
    }
    return "xcb";
}

} // namespace ui::qt
