// The floor under every toolkit: one raw Xlib window, 714 x 614, with our
// title and a drawn "button" that maps a small box window transient for
// it. Nothing is loaded beyond libX11.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstring>

namespace {

// The button is drawn, not a window of its own, so the drawing and the click test must share these
// figures.
constexpr int kButtonX = 529;
constexpr int kButtonY = 129;
constexpr int kButtonWidth = 177;
constexpr int kButtonHeight = 25;

// Returns the window unmapped with its title and hints already set, so whoever sees it mapped can
// read them at once.
Window MakeWindow(Display* display, Window transientFor, int width, int height, const char* title, Atom deleteWindow)
{
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, title);
    // Announces that the window takes close requests as a ClientMessage; without it a window
    // manager may cut the connection instead.
    XSetWMProtocols(display, window, &deleteWindow, 1);
    if (transientFor != None)
        XSetTransientForHint(display, window, transientFor);
    // Xlib reads format 32 data as an array of long, so the pid is widened first. Where long has 8
    // bytes, a pointer to a 4-byte pid_t would be read past its end.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // Selected before the caller maps the window, so its first Expose is not missed.
    XSelectInput(display, window, ExposureMask | ButtonReleaseMask);
    return window;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const Window main = MakeWindow(display, None, 714, 614, "FormMain. Vashtel", deleteWindow);
    Window box = None;
    // The default context fits both windows, since they take their depth from the root.
    GC gc = DefaultGC(display, DefaultScreen(display));
    XMapWindow(display, main);

    const char* const buttonText = "Sort array";
    const char* const boxText = "Array is sorted.";
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case Expose:
            // count says how many Expose events are still to follow: three exposed areas arrive
            // with 2, 1 and 0, and the window is drawn once, at 0.
            if (event.xexpose.count != 0)
                break;
            if (event.xexpose.window == main) {
                // XDrawRectangle covers one pixel more than the size it is given, so 176 x 24
                // outlines the full 177 x 25, columns 529 to 705.
                XDrawRectangle(display, main, gc, kButtonX, kButtonY, kButtonWidth - 1, kButtonHeight - 1);
                XDrawString(display, main, gc, kButtonX + 60, kButtonY + 17, buttonText,
                            static_cast<int>(std::strlen(buttonText)));
            } else if (event.xexpose.window == box) {
                XDrawString(display, box, gc, 20, 40, boxText, static_cast<int>(std::strlen(boxText)));
            }
            break;
        case ButtonRelease:
            // The right and lower bounds are exclusive: x = 705 hits and 706 misses. A click while
            // a box is open does nothing, so there is one box at a time.
            if (event.xbutton.window == main && event.xbutton.button == Button1 && event.xbutton.x >= kButtonX &&
                event.xbutton.x < kButtonX + kButtonWidth && event.xbutton.y >= kButtonY &&
                event.xbutton.y < kButtonY + kButtonHeight && box == None) {
                box = MakeWindow(display, main, 240, 100, "", deleteWindow);
                XMapWindow(display, box);
            }
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) != deleteWindow)
                break;
            if (event.xclient.window == box) {
                XDestroyWindow(display, box);
                // Lets the next click open a new box and the main window close again; while a box
                // is open, a close request for the main window is ignored, as under a modal box.
                box = None;
            } else if (event.xclient.window == main && box == None) {
                XCloseDisplay(display);
                return 0;
            }
            break;
        }
    }
}
