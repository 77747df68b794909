// The conformance suite on the Win32 back end, run under wine. The user's
// actions are messages posted to the real windows (a button's click, the
// keys to the focused control, the title bar's close command) or the
// system's own move of the frame; they are handled by the back end's own
// message loop (Win32Toolkit::Dispatch), with its dialog keys. What the
// window shows is read back through user32 and gdi32: its text, client
// rectangle, its children's rectangles and texts, the font selected into a
// control, the pixels painted on its face, a box's owner. With
// --hold-a-window it is the other program whose window a box must refuse.

#include "tests/app/win32/OtherProgram.h"
#include "tests/conformance/Runner.h"
#include "tests/support/Win32Windows.h"
#include "ui/backend/win32/Win32Toolkit.h"
#include "ui/core/Application.h"

#include <windows.h>

#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

using namespace conformance;
using namespace win32_windows;

// The first call passes no buffer and returns the byte count, and the second fills a string of
// that size. The length is given explicitly, so no terminating NUL is counted. Empty text returns
// early because WideCharToMultiByte fails on a length of 0.
std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size, nullptr,
                          nullptr);
    return converted;
}

// A WindowId is the window's handle as a number. It is checked at each use, so an action on a
// window already destroyed throws here and doesn't quietly do nothing.
HWND Hwnd(WindowId window)
{
    const auto handle = reinterpret_cast<HWND>(window);
    if (!::IsWindow(handle))
        throw std::runtime_error("no window " + std::to_string(window));
    return handle;
}

Rgb ToRgb(COLORREF color)
{
    // COLORREF keeps red in its lowest byte and Rgb keeps it in the highest, so the bytes change
    // places: 0x563412 becomes 0x123456.
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// Keys as the keyboard puts them in the thread's queue.
void PostKey(HWND target, WORD key)
{
    // The scan code goes in bits 16 to 23 of lParam and the repeat count of 1 in the low word.
    // Enter, scan code 0x1C, goes down with 0x001C0001. The release also sets bits 30 and 31: the
    // key was down and is now going up.
    const LPARAM scan = static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(target, WM_KEYDOWN, key, 1 | scan);
    ::PostMessageW(target, WM_KEYUP, key, 1 | scan | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

WORD VirtualKey(Key key)
{
    switch (key) {
    case Key::Space:
        return VK_SPACE;
    case Key::Enter:
        return VK_RETURN;
    case Key::Escape:
        return VK_ESCAPE;
    case Key::Tab:
        return VK_TAB;
    }
    return 0;
}

// Reads go to the windows at once, while clicks, keys and closes are posted and take effect when
// the thread's messages are next dispatched. The system's callbacks are static and reach the
// driver through `active`, so one driver may exist at a time; copying is deleted for the same
// reason.
class Win32Driver final : public Driver {
public:
    Win32Driver() { active = this; }
    ~Win32Driver() override
    {
        // The timer is stopped before `active` is cleared, as its callback works through that
        // pointer.
        Disarm();
        active = nullptr;
    }
    Win32Driver(const Win32Driver&) = delete;
    Win32Driver& operator=(const Win32Driver&) = delete;

    std::string Name() const override { return sizeof(void*) == 8 ? "win32-64" : "win32-32"; }

    // What is queued, through the back end's own loop.
    void Settle() override
    {
        auto* toolkit = dynamic_cast<ui::win32::Win32Toolkit*>(ui::Application->Toolkit());
        // The queue is drained repeatedly for at least 20 ms, not just once, so that messages
        // posted by handlers and timers that come due meanwhile are handled too.
        const ULONGLONG end = ::GetTickCount64() + 20;
        MSG message;
        do {
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                toolkit->Dispatch(message);
            ::Sleep(2);
        } while (::GetTickCount64() < end);
    }

    std::string Title(WindowId window) override { return Utf8(TextOf(Hwnd(window))); }

    ui::TSize ClientSize(WindowId window) override
    {
        const SIZE client = ClientSizeOf(Hwnd(window));
        return {To96(client.cx), To96(client.cy)};
    }

    bool Visible(WindowId window) override { return ::IsWindowVisible(Hwnd(window)) != FALSE; }

    // The face as painted on screen, at a point no control covers.
    Rgb Background(WindowId window) override
    {
        // The repaint is forced to finish before any pixel is read; otherwise the read could find
        // what was there before the last change.
        const HWND form = Hwnd(window);
        ::RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT client;
        ::GetClientRect(form, &client);
        // The points are tried in order and the first uncovered one is read. In a 300 x 200 client
        // area they are (150,100), (2,2), (297,100) and (150,197). Right and bottom are exclusive,
        // hence the 3 px inset.
        const POINT candidates[] = {{client.right / 2, client.bottom / 2},
                                    {2, 2},
                                    {client.right - 3, client.bottom / 2},
                                    {client.right / 2, client.bottom - 3}};
        for (const POINT point : candidates) {
            bool covered = false;
            for (const HWND child : ChildrenOf(form)) {
                const RECT bounds = BoundsIn(child, form);
                covered = covered || ::PtInRect(&bounds, point);
            }
            if (covered)
                continue;
            const HDC dc = ::GetDC(form);
            const COLORREF color = ::GetPixel(dc, point.x, point.y);
            ::ReleaseDC(form, dc);
            if (color == CLR_INVALID)
                throw std::runtime_error("the window's pixels cannot be read");
            return ToRgb(color);
        }
        throw NotApplicable("the window's controls cover every point the driver reads");
    }

    std::vector<ControlSeen> Controls(WindowId window) override
    {
        const HWND form = Hwnd(window);
        std::vector<ControlSeen> controls;
        for (const HWND child : ChildrenOf(form)) {
            const RECT bounds = BoundsIn(child, form);
            // The edges are converted, not the width, so controls that share an edge still share
            // it after rounding. At 144 dpi, edges 11 and 22 become 7 and 15, a width of 8, though
            // 11 alone would convert to 7.
            const ui::TRect scaled{To96(bounds.left), To96(bounds.top), To96(bounds.right) - To96(bounds.left),
                                   To96(bounds.bottom) - To96(bounds.top)};
            controls.push_back({Utf8(TextOf(child)), scaled, ::GetFocus() == child});
        }
        return controls;
    }

    FontSeen ControlFont(WindowId window, int control) override
    {
        const HWND child = Child(window, control);
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0));
        if (!font)
            throw std::runtime_error("the control has no font");
        const HDC dc = ::GetDC(child);
        // Metrics describe the font selected into the device context, so the control's font is
        // selected for the reading. The old one is put back before the context is released.
        const HGDIOBJ old = ::SelectObject(dc, font);
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        wchar_t face[LF_FACESIZE] = {};
        ::GetTextFaceW(dc, LF_FACESIZE, face);
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        FontSeen seen;
        seen.family = Utf8(face);
        seen.cellHeight = To96(metrics.tmHeight);
        // tmHeight is the whole cell, and taking off the internal leading gives the em height. At
        // 96 dpi, a cell of 16 with a leading of 3 gives 13.
        seen.emHeight = To96(metrics.tmHeight - metrics.tmInternalLeading);
        seen.bold = metrics.tmWeight >= FW_SEMIBOLD;
        seen.italic = metrics.tmItalic != 0;
        seen.underline = metrics.tmUnderlined != 0;
        seen.strikeOut = metrics.tmStruckOut != 0;
        return seen;
    }

    Rgb PlatformColor(int index) override { return ToRgb(::GetSysColor(index)); }

    // A click reaches only a window that takes input, as the mouse's does.
    void Click(WindowId window, int control) override
    {
        const HWND button = Child(window, control);
        if (ClassOf(button) != L"Button")
            throw NotApplicable("the control is no button");
        // When the form or the button is disabled nothing is posted and nothing is thrown, so the
        // caller sees a click without effect. Posting also lets this return before the handler
        // runs, even if the handler opens a modal box.
        if (::IsWindowEnabled(Hwnd(window)) && ::IsWindowEnabled(button))
            ::PostMessageW(button, BM_CLICK, 0, 0);
    }

    void Press(WindowId window, Key key) override
    {
        const HWND form = Hwnd(window);
        const HWND focused = ::GetFocus();
        // The focused window gets the key only if it lies within this form. GA_ROOT follows
        // parents, not owners, so a focused control in a box owned by the form doesn't count, and
        // the form gets the key itself.
        PostKey(focused && ::GetAncestor(focused, GA_ROOT) == form ? focused : form, VirtualKey(key));
    }

    // As the window manager sizes the frame when the user drags it.
    void Resize(WindowId window, ui::TSize client) override
    {
        const HWND form = Hwnd(window);
        RECT frame;
        RECT now;
        ::GetWindowRect(form, &frame);
        ::GetClientRect(form, &now);
        // The frame's borders and caption are kept by adding the change in client size to the
        // outer size. At 96 dpi, an outer width of 316 around a client width of 300 becomes 416
        // for a requested 400.
        const int width = frame.right - frame.left + ToDevice(client.Width) - now.right;
        const int height = frame.bottom - frame.top + ToDevice(client.Height) - now.bottom;
        ::SetWindowPos(form, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void CloseFromTitleBar(WindowId window) override { ::PostMessageW(Hwnd(window), WM_SYSCOMMAND, SC_CLOSE, 0); }

    // A box is modal on this thread: a thread timer, which the box's own
    // loop dispatches, finds it, reads it and dismisses it.
    void WatchNextBox(Dismissal how, std::function<void(const BoxSeen&)> seen) override
    {
        // Watches are served in the order they were added, one box each. A single timer serves
        // them all; it belongs to no window, so the system picks its id, which is kept for
        // KillTimer.
        watches_.push_back({how, std::move(seen)});
        if (!timer_)
            timer_ = ::SetTimer(nullptr, 0, 20, &Win32Driver::Look);
    }

    void Disarm() override
    {
        watches_.clear();
        if (timer_) {
            ::KillTimer(nullptr, timer_);
            timer_ = 0;
        }
    }

    WindowId ForeignWindow() override
    {
        // The second process is started on the first request and kept for the driver's lifetime,
        // so later calls get the same program's window.
        if (!other_)
            other_ = std::make_unique<OtherProgram>(L"--hold-a-window");
        return reinterpret_cast<WindowId>(other_->Window());
    }

private:
    struct Watch {
        Dismissal how;
        std::function<void(const BoxSeen&)> seen;
    };

    static int Dpi()
    {
        const HDC screen = ::GetDC(nullptr);
        const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        return dpi > 0 ? dpi : 96;
    }
    // MulDiv rounds to the nearest integer. At 144 dpi, 13 becomes 20 device pixels, and 20
    // converts back to 13.
    static int To96(int device) { return ::MulDiv(device, 96, Dpi()); }
    static int ToDevice(int pixels) { return ::MulDiv(pixels, Dpi(), 96); }

    static HWND Child(WindowId window, int control)
    {
        // The index counts in the order of ChildrenOf, the same order in which Controls lists
        // them, so a position in that list can be passed back here.
        const std::vector<HWND> children = ChildrenOf(Hwnd(window));
        if (control < 0 || static_cast<std::size_t>(control) >= children.size())
            throw std::runtime_error("the window has no control " + std::to_string(control));
        return children[static_cast<std::size_t>(control)];
    }

    static BOOL CALLBACK IsNewBox(HWND window, LPARAM found)
    {
        // #32770 is the system's dialog class, which message boxes use. Boxes already met are
        // skipped because dismissal is only posted: a box can still be visible when the timer next
        // fires.
        if (::IsWindowVisible(window) && ClassOf(window) == L"#32770" && !active->met_.count(window)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }

    static void CALLBACK Look(HWND, UINT, UINT_PTR, DWORD)
    {
        if (!active || active->watches_.empty())
            return;
        HWND box = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), &IsNewBox, reinterpret_cast<LPARAM>(&box));
        if (!box)
            return;
        // The box is recorded and its watch taken off the queue before the watch is called. The
        // call may run a nested message loop in which this timer fires again, and that inner look
        // must find the next box and the next watch.
        active->met_.insert(box);
        Watch watch = std::move(active->watches_.front());
        active->watches_.pop_front();
        BoxSeen seen;
        seen.title = Utf8(TextOf(box));
        for (const HWND child : ChildrenOf(box)) {
            // A box's icon is a Static too but has no text, so the empty ones are passed over. If
            // several have text, the last one is kept.
            if (ClassOf(child) == L"Static" && !TextOf(child).empty())
                seen.text = Utf8(TextOf(child));
        }
        const HWND owner = ::GetWindow(box, GW_OWNER);
        seen.owner = reinterpret_cast<WindowId>(owner);
        seen.ownerDisabled = owner && !::IsWindowEnabled(owner);
        // It may show a box of its own, over this one.
        watch.seen(seen);
        // Dismissal comes after the watch returns, so a box shown from within the watch is
        // finished before this one is told to close.
        Dismiss(box, watch.how);
    }

    static void Dismiss(HWND box, Dismissal how)
    {
        switch (how) {
        case Dismissal::OkButton:
            ::PostMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
            break;
        case Dismissal::Enter:
        case Dismissal::Escape: {
            const HWND focused = ::GetFocus();
            PostKey(focused && ::GetAncestor(focused, GA_ROOT) == box ? focused : box,
                    how == Dismissal::Enter ? VK_RETURN : VK_ESCAPE);
            break;
        }
        case Dismissal::TitleBarClose:
            ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        }
    }

    static Win32Driver* active;
    std::deque<Watch> watches_;
    std::set<HWND> met_;
    UINT_PTR timer_ = 0;
    std::unique_ptr<OtherProgram> other_;
};

Win32Driver* Win32Driver::active = nullptr;

// The other program: one plain window until it is ended.
int HoldAWindow()
{
    // STATIC is a class the system registers itself, so this process needs no window class or
    // window procedure of its own.
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                          100, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return 1;
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on failure; comparing with 0 ends the loop on both.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // This is tested before a driver is made, so the helper process neither runs the suite nor
    // passes the switch on to it.
    if (argc > 1 && std::strcmp(argv[1], "--hold-a-window") == 0)
        return HoldAWindow();
    Win32Driver driver;
    return RunConformance(driver, argc, argv);
}
