#pragma once

// What the harness's X connections share: opening one, and reading what X
// knows about a window.

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

namespace e2e {

// A connection on which a request about a window that has just gone fails
// quietly: the program's windows come and go while the harness looks at
// them, and Xlib's default handler would end the harness. Throws
// std::runtime_error if the display cannot be opened.
Display* OpenDisplay(const std::string& name);

struct XFreeDeleter {
    void operator()(void* p) const
    {
        if (p)
            XFree(p);
    }
};

// A whole property value as XGetWindowProperty gives it.
struct Property {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    std::unique_ptr<unsigned char, XFreeDeleter> data;
};

// Nothing if the window does not have the property.
std::optional<Property> ReadProperty(Display* display, Window window, const char* name, Atom requestedType);
// An 8-bit property (a title, say) as bytes; nothing if the window does not have it.
std::optional<std::string> StringProperty(Display* display, Window window, const char* name);
// None if the window is not transient for another.
Window TransientFor(Display* display, Window window);

} // namespace e2e
