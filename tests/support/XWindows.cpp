/*
 * Opens X connections on which protocol errors are ignored, and turns what Xlib reports about a
 * window into optional values. StringProperty builds on ReadProperty, so both treat a failed
 * request like an absent property.
 */
#include "XWindows.h"

#include <X11/Xutil.h>

#include <stdexcept>

namespace e2e {
namespace {

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

Display* OpenDisplay(const std::string& name)
{
    // Xlib keeps one error handler for the whole process, so this applies to connections opened
    // elsewhere too.
    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        throw std::runtime_error("cannot open display " + name);
    return display;
}

std::optional<Property> ReadProperty(Display* display, Window window, const char* name, Atom requestedType)
{
    Property property;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    // The length is in 32-bit units: 65536 of them, or 262144 bytes, at most.
    const int status = XGetWindowProperty(display, window, atom, 0, 1 << 16, False, requestedType, &property.type,
                                          &property.format, &property.count, &bytesAfter, &data);
    // Taken over before the checks, so the early return frees it as well.
    property.data.reset(data);
    // Asking for an absent property still succeeds, with type None.
    if (status != Success || property.type == None)
        return std::nullopt;
    return property;
}

std::optional<std::string> StringProperty(Display* display, Window window, const char* name)
{
    const std::optional<Property> value = ReadProperty(display, window, name, AnyPropertyType);
    if (!value || value->format != 8)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(value->data.get()), value->count);
}

Window TransientFor(Display* display, Window window)
{
    Window owner = None;
    if (!XGetTransientForHint(display, window, &owner))
        return None;
    return owner;
}

} // namespace e2e
