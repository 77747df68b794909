// The Win32 back end in process, through the seam as the component layer
// drives it, read back through user32 and gdi32 rather than from the
// peers: the window's teardown, when its window is made, the 8-bit texts,
// the colours it paints, the owners a box accepts, the font's height and
// style, minimising, the hidden owner of the forms without a taskbar
// button of their own, an exception inside the window procedure, the
// failures to make what the system is asked for, changes made once the
// window exists, the form descriptions it carries, and a Windows without
// the per-monitor resolution calls, and a control class's own fields
// applied by the control base's one hook. The system's rare
// failures are provoked by putting a failing function in place of the
// system's in the program's import table (ImportPatch.h).
//
// Run in a Windows whose ANSI code page is not Windows-1252 (ctest sets a
// Cyrillic locale), so that a text handed to the system as ANSI shows.
// With --hold-a-form it is the other program whose window a box is
// refused as owner: it shows a form until it is ended.
// Prints each check and the totals; exits 1 if any check failed.

#include "tests/app/win32/ImportPatch.h"
#include "tests/app/win32/OtherProgram.h"
#include "tests/support/Report.h"
#include "tests/support/Win32Windows.h"
#include "ui/backend/win32/Win32Control.h"
#include "ui/backend/win32/Win32Form.h"
#include "ui/seam/Seam.h"

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ui;
using namespace ui::backend;
using namespace win32_windows;

// What the seam's events told the form.
struct FormWatch final : FormEvents {
    std::vector<TSize> resized;
    int closeRequests = 0;
    std::vector<std::string> failures;

    void NativeResized(TSize client) noexcept override { resized.push_back(client); }
    void NativeCloseRequested() noexcept override { ++closeRequests; }
    void NativeFailed(std::exception_ptr error) noexcept override
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            failures.push_back(e.what());
        } catch (...) {
            failures.push_back("(not a std::exception)");
        }
    }
};

struct Clicks final : ButtonEvents {
    int count = 0;
    void NativeClicked() noexcept override { ++count; }
};

void Pump(DWORD ms = 50)
{
    const ULONGLONG end = ::GetTickCount64() + ms;
    MSG message;
    do {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(5);
    } while (::GetTickCount64() < end);
}

bool PumpUntil(const std::function<bool()>& condition, DWORD ms = 5000)
{
    const ULONGLONG end = ::GetTickCount64() + ms;
    while (!condition()) {
        if (::GetTickCount64() >= end)
            return false;
        Pump(20);
    }
    return true;
}

// For the log: the text as UTF-8, each character above ASCII as U+XXXX.
std::string Shown(const std::wstring& text)
{
    std::string shown;
    for (const wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
            shown += code;
        }
    }
    return "\"" + shown + "\"";
}

std::string Hex(unsigned long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lX", value);
    return text;
}

BOOL CALLBACK CountWindow(HWND, LPARAM counter)
{
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

int ThreadWindowCount()
{
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

int ScreenDpi()
{
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

// A form with one button, as the component layer sets one up before it
// shows: caption, size, colour and font, then its control.
struct TestForm {
    FormWatch events;
    std::unique_ptr<FormPeer> peer;
    Clicks clicks;
    std::unique_ptr<ControlPeer> button;
    static constexpr TRect kButtonBounds{10, 10, 75, 25};

    explicit TestForm(Toolkit& toolkit, FormOptions options = {}, const std::string& caption = "Form",
                      const std::string& buttonCaption = "OK")
        : peer(toolkit.CreateForm(events, options))
    {
        peer->SetCaption(caption);
        peer->SetColor(clBtnFace);
        peer->SetFont(TFont{}, 96);
        peer->SetClientSize({300, 200});
        button = CreateButtonPeer(*peer, clicks);
        button->Apply({kButtonBounds, buttonCaption});
    }
    HWND Window()
    {
        peer->MakeWindow();
        return reinterpret_cast<HWND>(peer->Id());
    }
    HWND Button()
    {
        const std::vector<HWND> children = ChildrenOf(Window());
        return children.empty() ? nullptr : children.front();
    }
    void Show()
    {
        peer->Show();
        Pump();
    }
};

// What a box showed, read by another thread while it was up; that thread
// then dismisses it as a user would: a click on OK or the close button of
// its title bar.
struct SeenBox {
    bool shown = false;
    HWND owner = nullptr;
    bool ownerEnabled = true;
    std::wstring title;
    std::wstring text;
};

enum class Dismiss { ClickOk, TitleBar };

class BoxWatcher {
public:
    explicit BoxWatcher(Dismiss how) : how_(how), boxThread_(::GetCurrentThreadId())
    {
        thread_ = ::CreateThread(nullptr, 0, &BoxWatcher::Watch, this, 0, nullptr);
    }
    ~BoxWatcher() { Finish(); }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    // Stops looking; what it saw.
    const SeenBox& Finish()
    {
        stop_ = true;
        if (thread_) {
            ::WaitForSingleObject(thread_, INFINITE);
            ::CloseHandle(thread_);
            thread_ = nullptr;
        }
        return seen_;
    }

private:
    static BOOL CALLBACK IsBox(HWND window, LPARAM result)
    {
        if (::IsWindowVisible(window) && ClassOf(window) == L"#32770") {
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
        }
        return TRUE;
    }

    static HWND FindBox(DWORD thread)
    {
        HWND found = nullptr;
        ::EnumThreadWindows(thread, &IsBox, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    static DWORD WINAPI Watch(void* self)
    {
        auto& watcher = *static_cast<BoxWatcher*>(self);
        const ULONGLONG end = ::GetTickCount64() + 15000;
        while (!watcher.stop_ && ::GetTickCount64() < end) {
            if (const HWND box = FindBox(watcher.boxThread_)) {
                watcher.Read(box);
                if (watcher.how_ == Dismiss::ClickOk)
                    ::PostMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
                else
                    ::PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
                return 0;
            }
            ::Sleep(20);
        }
        return 0;
    }

    void Read(HWND box)
    {
        seen_.shown = true;
        seen_.owner = ::GetWindow(box, GW_OWNER);
        seen_.ownerEnabled = seen_.owner && ::IsWindowEnabled(seen_.owner);
        seen_.title = TextOf(box);
        for (HWND child : ChildrenOf(box)) {
            if (ClassOf(child) == L"Static" && !TextOf(child).empty())
                seen_.text = TextOf(child);
        }
    }

    Dismiss how_;
    DWORD boxThread_;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false};
    SeenBox seen_;
};

// --- Watching and failing the system's functions -----------------------

// DefWindowProc as the back end calls it while a window is destroyed.
struct DefaultProcCalls {
    bool watching = false;
    HWND window = nullptr;
    int withNoWindow = 0;
    int withTheWindow = 0;
    bool destroyWithTheWindow = false;
} defaultProcCalls;
decltype(&::DefWindowProcA) realDefWindowProcA = nullptr;
decltype(&::DefWindowProcW) realDefWindowProcW = nullptr;

void CountDefaultProc(HWND window, UINT message)
{
    if (!defaultProcCalls.watching)
        return;
    if (!window)
        ++defaultProcCalls.withNoWindow;
    if (window && window == defaultProcCalls.window) {
        ++defaultProcCalls.withTheWindow;
        defaultProcCalls.destroyWithTheWindow = defaultProcCalls.destroyWithTheWindow || message == WM_DESTROY;
    }
}
LRESULT WINAPI WatchedDefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CountDefaultProc(window, message);
    return realDefWindowProcA(window, message, wParam, lParam);
}
LRESULT WINAPI WatchedDefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CountDefaultProc(window, message);
    return realDefWindowProcW(window, message, wParam, lParam);
}

// The window class whose windows cannot be made ("" for none).
std::wstring failingClass;
decltype(&::CreateWindowExA) realCreateWindowExA = nullptr;
decltype(&::CreateWindowExW) realCreateWindowExW = nullptr;

bool Fails(const std::wstring& className)
{
    if (failingClass.empty() ||
        ::CompareStringOrdinal(className.c_str(), -1, failingClass.c_str(), -1, TRUE) != CSTR_EQUAL)
        return false;
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return true;
}
HWND WINAPI FailingCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR name, DWORD style, int x, int y, int width,
                                   int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    if (!IS_INTRESOURCE(className) && Fails(std::wstring(className, className + std::strlen(className))))
        return nullptr;
    return realCreateWindowExA(exStyle, className, name, style, x, y, width, height, parent, menu, instance, parameter);
}
HWND WINAPI FailingCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR name, DWORD style, int x, int y, int width,
                                   int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    if (!IS_INTRESOURCE(className) && Fails(className))
        return nullptr;
    return realCreateWindowExW(exStyle, className, name, style, x, y, width, height, parent, menu, instance, parameter);
}

// Every other function provoked fails outright while patched.
template <class Result, class... Arguments> Result WINAPI Failing(Arguments...)
{
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return Result{};
}

#ifdef _WIN64
constexpr char kSetWindowLongPtrW[] = "SetWindowLongPtrW";
using WindowLongPtr = LONG_PTR;
#else
constexpr char kSetWindowLongPtrW[] = "SetWindowLongW";
using WindowLongPtr = LONG;
#endif
const auto realSetWindowLongPtrW = reinterpret_cast<decltype(&::SetWindowLongPtrW)>(
    reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("user32.dll"), kSetWindowLongPtrW)));
WindowLongPtr WINAPI FailingWindowProcChange(HWND window, int index, WindowLongPtr value)
{
    if (index == GWLP_WNDPROC) {
        ::SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return realSetWindowLongPtrW(window, index, value);
}

// Patches the A and the W function of one name together, so that a check
// holds whichever of them the back end calls.
struct PatchPair {
    ImportPatch ansi;
    ImportPatch wide;
    PatchPair(const char* dll, const std::string& name, const void* ansiReplacement, const void* wideReplacement)
        : ansi(dll, (name + "A").c_str(), ansiReplacement), wide(dll, (name + "W").c_str(), wideReplacement)
    {
    }
    bool Applied() const { return ansi.Applied() || wide.Applied(); }
};

std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

bool StartsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// --- The checks ----------------------------------------------------------

// The toolkit's own start, with no toolkit open: its window class is the
// program's only while one is.
void ToolkitStartFailures(Report& report)
{
    struct Case {
        const char* what;
        const char* dll;
        const char* function;
        const void* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"the common controls cannot be initialized", "comctl32.dll", "InitCommonControlsEx",
         reinterpret_cast<const void*>(&Failing<BOOL, const INITCOMMONCONTROLSEX*>),
         "cannot initialize the common controls"},
        {"the window class cannot be registered", "user32.dll", "RegisterClassExW",
         reinterpret_cast<const void*>(&Failing<ATOM, const WNDCLASSEXW*>), "cannot register the window class: "},
    };
    for (const Case& c : cases) {
        const ImportPatch patch(c.dll, c.function, c.replacement);
        if (!report.Check(patch.Applied(), std::string(c.what) + ": " + c.function + " is the back end's to call"))
            continue;
        const std::string message = MessageOf([] { static_cast<void>(OpenToolkit()); });
        report.Check(StartsWith(message, c.expected), std::string(c.what) + ": opening the toolkit fails with \"" +
                                                          c.expected + "...\" (\"" + message + "\")");
    }
    // And nothing is left behind: the next start succeeds.
    report.Check(MessageOf([] { static_cast<void>(OpenToolkit()); }) == "(nothing thrown)",
                 "after those failures the toolkit opens");
}

// The window's own teardown passes its messages on with its handle.
void Teardown(Report& report, Toolkit& toolkit)
{
    auto form = std::make_unique<TestForm>(toolkit);
    form->Show();
    const HWND window = form->Window();
    const PatchPair patch("user32.dll", "DefWindowProc", reinterpret_cast<const void*>(&WatchedDefWindowProcA),
                          reinterpret_cast<const void*>(&WatchedDefWindowProcW));
    realDefWindowProcA = patch.ansi.Original<decltype(realDefWindowProcA)>();
    realDefWindowProcW = patch.wide.Original<decltype(realDefWindowProcW)>();
    report.Check(patch.Applied(), "teardown: DefWindowProc is watched");
    defaultProcCalls = {true, window};
    form.reset();
    defaultProcCalls.watching = false;
    report.Check(!::IsWindow(window), "teardown: the form's window is gone with its peer");
    report.Check(defaultProcCalls.withNoWindow == 0,
                 "teardown: no message of the window's destruction reaches DefWindowProc without its handle (" +
                     std::to_string(defaultProcCalls.withNoWindow) + " did)");
    report.Check(defaultProcCalls.destroyWithTheWindow,
                 "teardown: its WM_DESTROY reaches DefWindowProc with the window's handle (" +
                     std::to_string(defaultProcCalls.withTheWindow) + " messages with it)");
}

// A query of the window's id makes no window; the window is made at a
// point of its own, hidden, with what was set until then.
void WindowMadeWhenAskedFor(Report& report, Toolkit& toolkit)
{
    TestForm form(toolkit);
    const FormPeer& view = *form.peer;
    const int before = ThreadWindowCount();
    const WindowId id = view.Id();
    report.Check(id == 0 && ThreadWindowCount() == before,
                 "a form not yet shown: asking for its id makes no window (id " + std::to_string(id) + ", " +
                     std::to_string(ThreadWindowCount() - before) + " windows more)");
    form.peer->MakeWindow();
    const HWND window = reinterpret_cast<HWND>(view.Id());
    report.Check(::IsWindow(window) && !::IsWindowVisible(window) && ChildrenOf(window).size() == 1,
                 "made at its own point: a hidden window with its button");
    form.peer->MakeWindow();
    report.Check(reinterpret_cast<HWND>(view.Id()) == window, "made once: asked again, the same window");
}

// A control class with a field of its own that no style bit sets: a check
// box whose mark stands for its caption being "Checked". It records each
// ApplyOwn the control base calls.
class MarkedBox final : public win32::Win32ControlPeer {
public:
    struct Call {
        bool first;          // no state shown before
        bool windowExists;   // the child window is there to change
        bool captionChanged; // as the change tells it
    };

    explicit MarkedBox(FormPeer& form)
        : Win32ControlPeer(static_cast<win32::Win32FormPeer&>(form), "BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX)
    {
    }

    std::vector<Call> calls;

private:
    void ApplyOwn(const ControlChange& change) override
    {
        calls.push_back({change.before == nullptr, Window() != nullptr, change.Changed(&ControlState::caption)});
        if (Window())
            ::SendMessageW(Window(), BM_SETCHECK, change.now.caption == "Checked" ? BST_CHECKED : BST_UNCHECKED, 0);
    }
};

// A class's own fields reach its child window by ApplyOwn alone: at once
// when the window is made (CreateWindowEx sets only the caption and the
// bounds), and on each later change, with what changed.
void ClassFieldsApplied(Report& report, Toolkit& toolkit)
{
    TestForm form(toolkit);
    MarkedBox box(*form.peer);
    box.Apply({{10, 50, 75, 25}, "Checked"});
    report.Check(box.calls.empty(), "a class's own fields: nothing to apply to before its window is made (" +
                                        std::to_string(box.calls.size()) + " calls)");
    const std::vector<HWND> children = ChildrenOf(form.Window());
    const HWND made = children.size() == 2 ? children.back() : nullptr;
    report.Check(box.calls.size() == 1 && box.calls[0].first && box.calls[0].windowExists && made &&
                     ::SendMessageW(made, BM_GETCHECK, 0, 0) == BST_CHECKED,
                 "a class's own fields: applied whole to the window as it is made");
    box.Apply({{10, 50, 75, 25}, "Plain"});
    box.Apply({{10, 60, 75, 25}, "Plain"});
    report.Check(box.calls.size() == 3 && !box.calls[1].first && box.calls[1].captionChanged &&
                     !box.calls[2].captionChanged && made && ::SendMessageW(made, BM_GETCHECK, 0, 0) == BST_UNCHECKED,
                 "a class's own fields: each later change applied, saying what differs");
}

// Texts are Windows-1252, whatever the system's ANSI code page.
void Texts(Report& report, Toolkit& toolkit)
{
    report.Check(::GetACP() != 1252, "the ANSI code page is not Windows-1252 (" + std::to_string(::GetACP()) +
                                         "), so a text handed over as ANSI would show");
    // e acute, the euro sign, the curly quotes: Latin-1 has the first, only
    // Windows-1252 the others.
    const std::string text = "Caf\xE9 \x80 \x93q\x94";
    const std::wstring expected = L"Caf\u00E9 \u20AC \u201Cq\u201D";
    TestForm form(toolkit, {}, text, text);
    form.Show();
    report.Check(TextOf(form.Window()) == expected, "texts: the form's caption, set before its window, reads " +
                                                        Shown(expected) + " (" + Shown(TextOf(form.Window())) + ")");
    report.Check(TextOf(form.Button()) == expected, "texts: the button's caption, set before its window, reads " +
                                                        Shown(expected) + " (" + Shown(TextOf(form.Button())) + ")");
    form.peer->SetCaption("\xAB" + text + "\xBB");
    form.button->Apply({TestForm::kButtonBounds, "\xAB" + text + "\xBB"});
    const std::wstring changed = L"\u00AB" + expected + L"\u00BB";
    report.Check(TextOf(form.Window()) == changed, "texts: the form's caption changed on screen reads " +
                                                       Shown(changed) + " (" + Shown(TextOf(form.Window())) + ")");
    report.Check(TextOf(form.Button()) == changed, "texts: the button's caption changed on screen reads " +
                                                       Shown(changed) + " (" + Shown(TextOf(form.Button())) + ")");
    BoxWatcher watcher(Dismiss::ClickOk);
    toolkit.ShowMessage(reinterpret_cast<WindowId>(form.Window()), text, text);
    const SeenBox& box = watcher.Finish();
    report.Check(box.shown && box.text == expected && box.title == expected,
                 "texts: the box's text and title read " + Shown(expected) + " (" + Shown(box.text) + ", " +
                     Shown(box.title) + ")");
}

// The colour the form's face is erased with, read from a bitmap of its own.
COLORREF ErasedWith(HWND window)
{
    const HDC screen = ::GetDC(nullptr);
    const HDC dc = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT all{0, 0, 8, 8};
    const HBRUSH marker = ::CreateSolidBrush(RGB(1, 2, 3));
    ::FillRect(dc, &all, marker);
    ::DeleteObject(marker);
    ::SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const COLORREF color = ::GetPixel(dc, 4, 4);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return color;
}

// A brush's colour, or CLR_INVALID for no brush.
COLORREF BrushColor(LRESULT brush)
{
    LOGBRUSH description{};
    if (!brush || ::GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof description, &description) == 0)
        return CLR_INVALID;
    return description.lbColor;
}

// The face in every colour a description can give: a number, each system
// colour, and an index the system does not have, which paints as Windows'
// GetSysColor answers for it (black), as do the controls' colours.
void Colors(Report& report, Toolkit& toolkit)
{
    TestForm form(toolkit);
    form.Show();
    const HWND window = form.Window();
    struct Case {
        std::string what;
        TColor color;
        COLORREF expected;
    };
    std::vector<Case> cases = {
        {"the number 0x336699", 0x336699, RGB(0x99, 0x66, 0x33)},
        {"black", clBlack, RGB(0, 0, 0)},
        {"white", clWhite, RGB(255, 255, 255)},
        {"system colour 200, which Windows does not have", clSystemColor | 200, 0},
        {"system colour 255, which Windows does not have", clSystemColor | 255, 0},
    };
    for (int index = COLOR_SCROLLBAR; index <= COLOR_MENUBAR; ++index)
        cases.push_back(
            {std::string("system colour ") + std::to_string(index), clSystemColor | index, ::GetSysColor(index)});
    for (const Case& c : cases) {
        const std::string label = "colour " + c.what;
        form.peer->SetColor(c.color);
        const COLORREF erased = ErasedWith(window);
        report.Check(erased == c.expected,
                     label + ": the face is erased with " + Hex(c.expected) + " (" + Hex(erased) + ")");
        // What shows around a button, and behind a text control.
        const HDC dc = ::GetDC(window);
        const LRESULT buttonBrush = ::SendMessageW(window, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(form.Button()));
        const LRESULT textBrush = ::SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(form.Button()));
        report.Check(BrushColor(buttonBrush) == c.expected && BrushColor(textBrush) == c.expected,
                     label + ": the controls' background brush is " + Hex(c.expected) + " (" +
                         Hex(BrushColor(buttonBrush)) + ", " + Hex(BrushColor(textBrush)) + ")");
        ::ReleaseDC(window, dc);
    }

    // A text control draws in the font's colour, its background left to the face.
    for (const TColor fontColor : {clWindowText, TColor{0x0000FF}, TColor(clSystemColor | 200)}) {
        TFont font;
        font.Color = fontColor;
        form.peer->SetFont(font, 96);
        const HDC dc = ::GetDC(window);
        ::SetTextColor(dc, RGB(1, 2, 3));
        ::SetBkMode(dc, OPAQUE);
        ::SendMessageW(window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                       reinterpret_cast<LPARAM>(form.Button()));
        const COLORREF expected =
            IsSystemColor(fontColor) ? ::GetSysColor(SystemColorIndex(fontColor)) : static_cast<COLORREF>(fontColor);
        report.Check(::GetTextColor(dc) == expected && ::GetBkMode(dc) == TRANSPARENT,
                     std::string("font colour ") + Hex(static_cast<unsigned long>(fontColor)) + ": text drawn in " +
                         Hex(expected) + " on a transparent background (" + Hex(::GetTextColor(dc)) + ")");
        ::ReleaseDC(window, dc);
    }

    // On screen: the face painted as the window shows.
    form.peer->SetColor(0x336699);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(200);
    const HDC dc = ::GetDC(window);
    const COLORREF painted = ::GetPixel(dc, 200, 150);
    ::ReleaseDC(window, dc);
    report.Check(painted == RGB(0x99, 0x66, 0x33), std::string("colour 0x336699 on screen: the client area shows ") +
                                                       Hex(RGB(0x99, 0x66, 0x33)) + " (" + Hex(painted) + ")");
}

// The program whose form a box is refused as owner.
int HoldAForm()
{
    const std::unique_ptr<Toolkit> toolkit = OpenToolkit();
    TestForm form(*toolkit, {}, "Another program's form");
    form.Show();
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
    return 0;
}

// A box is owned by one of the program's forms or by none; any other
// handle is refused, as user32 refuses a handle that is no window.
void BoxOwners(Report& report, Toolkit& toolkit)
{
    TestForm form(toolkit);
    form.Show();
    const HWND window = form.Window();
    const HWND stranger = ::CreateWindowExW(0, L"STATIC", L"not a form", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                            ::GetModuleHandleW(nullptr), nullptr);
    const OtherProgram other(L"--hold-a-form");
    report.Check(other.Window() != nullptr, "owners: another program's form is on screen");
    struct Case {
        std::string what;
        HWND owner;
        bool accepted;
    };
    const Case cases[] = {
        {"the form's window", window, true},
        {"no owner", nullptr, true},
        {"a handle that is no window", reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0001)), false},
        {"a window of the program that is no form", stranger, false},
        {"a child window of the form (its button)", form.Button(), false},
        {"the desktop", ::GetDesktopWindow(), false},
        {"another program's form", other.Window(), false},
    };
    for (const Case& c : cases) {
        if (!c.owner && c.accepted == false)
            continue;
        for (const Dismiss how : {Dismiss::ClickOk, Dismiss::TitleBar}) {
            if (!c.accepted && how == Dismiss::TitleBar)
                continue;
            const char* dismissed = how == Dismiss::ClickOk ? "OK" : "the close button of its title bar";
            BoxWatcher watcher(how);
            const bool result = toolkit.ShowMessage(reinterpret_cast<WindowId>(c.owner), "text", "title");
            const SeenBox& box = watcher.Finish();
            if (c.accepted) {
                report.Check(result && box.shown && box.owner == c.owner,
                             "owners: " + c.what + ": a box owned by it, closed by " + dismissed +
                                 ", and ShowMessage says it showed");
                if (c.owner)
                    report.Check(!box.ownerEnabled && ::IsWindowEnabled(c.owner),
                                 "owners: " + c.what + ": disabled while the box is up, enabled after");
            } else {
                report.Check(!result && !box.shown, "owners: " + c.what + ": refused, no box (" +
                                                        (box.shown ? "a box showed" : "none showed") + ", returned " +
                                                        (result ? "true" : "false") + ")");
            }
        }
    }
    ::DestroyWindow(stranger);
}

TEXTMETRICW MetricsOf(HWND control)
{
    TEXTMETRICW metrics{};
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    const HDC dc = ::GetDC(control);
    const HGDIOBJ old = ::SelectObject(dc, font);
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return metrics;
}

// The font as the button realizes it: the sign of the height says which
// height it is, as in a LOGFONT, and the styles come as asked.
void Fonts(Report& report, Toolkit& toolkit)
{
    const int dpi = ScreenDpi();
    TestForm form(toolkit);
    form.Show();
    for (const int height : {-11, -13, -16, 11, 13, 16}) {
        TFont font;
        font.Height = height;
        form.peer->SetFont(font, 96);
        const TEXTMETRICW metrics = MetricsOf(form.Button());
        const int device = ::MulDiv(height, dpi, 96);
        if (height < 0)
            report.Check(metrics.tmHeight - metrics.tmInternalLeading == -device,
                         "font height " + std::to_string(height) + " at " + std::to_string(dpi) + " dpi: characters " +
                             std::to_string(-device) + " pixels high (cell " + std::to_string(metrics.tmHeight) +
                             ", internal leading " + std::to_string(metrics.tmInternalLeading) + ")");
        else
            // The font mapper matches a cell height to the nearest size the
            // face has in whole pixels of its em, which may be a pixel off
            // (at 144 dpi, a cell of 20 comes out 19); a character height
            // of the same number would be a cell several pixels taller.
            report.Check(std::abs(metrics.tmHeight - device) <= 1,
                         "font height " + std::to_string(height) + " at " + std::to_string(dpi) + " dpi: cell " +
                             std::to_string(device) + " pixels high, give or take one (" +
                             std::to_string(metrics.tmHeight) + ")");
    }
    struct Case {
        const char* what;
        std::vector<TFontStyle> styles;
    };
    const Case cases[] = {
        {"regular", {}},
        {"bold", {fsBold}},
        {"italic", {fsItalic}},
        {"underlined", {fsUnderline}},
        {"struck out", {fsStrikeOut}},
        {"bold italic underlined", {fsBold, fsItalic, fsUnderline}},
    };
    for (const Case& c : cases) {
        TFont font;
        for (const TFontStyle style : c.styles)
            font.Style.Include(style);
        form.peer->SetFont(font, 96);
        const TEXTMETRICW metrics = MetricsOf(form.Button());
        const bool bold = font.Style.Contains(fsBold);
        report.Check(
            (metrics.tmWeight >= FW_BOLD) == bold && (metrics.tmItalic != 0) == font.Style.Contains(fsItalic) &&
                (metrics.tmUnderlined != 0) == font.Style.Contains(fsUnderline) &&
                (metrics.tmStruckOut != 0) == font.Style.Contains(fsStrikeOut),
            std::string("font style ") + c.what + ": the button's font has weight " + std::to_string(metrics.tmWeight) +
                ", italic " + std::to_string(metrics.tmItalic) + ", underlined " +
                std::to_string(metrics.tmUnderlined) + ", struck out " + std::to_string(metrics.tmStruckOut));
    }
}

// What the layer may do once the window exists: a control made then gets
// its window at once, the focus given to a control moves at once, and a
// font of another design resolution rescales the controls.
void ChangesOnAShownForm(Report& report, Toolkit& toolkit)
{
    const int dpi = ScreenDpi();
    TestForm form(toolkit);
    form.Show();
    const HWND window = form.Window();
    Clicks clicks;
    const std::unique_ptr<ControlPeer> later = CreateButtonPeer(*form.peer, clicks);
    later->Apply({{10, 50, 75, 25}, "Later"});
    const std::vector<HWND> children = ChildrenOf(window);
    report.Check(children.size() == 2 && TextOf(children.back()) == L"Later",
                 "a control made on a shown form gets its window at once, last in the tab order");
    later->SetFocus();
    report.Check(children.size() == 2 && ::GetFocus() == children.back(),
                 "the focus given to a control of the active window moves to it at once");
    form.peer->SetFont(TFont{}, 144);
    const RECT moved = BoundsIn(form.Button(), window);
    const RECT expected{::MulDiv(10, dpi, 144), ::MulDiv(10, dpi, 144), ::MulDiv(85, dpi, 144), ::MulDiv(35, dpi, 144)};
    report.Check(::EqualRect(&moved, &expected) != 0,
                 "a form's units changed to 144 per inch: its button moves to " + std::to_string(expected.left) + "," +
                     std::to_string(expected.top) + " " + std::to_string(expected.right - expected.left) + "x" +
                     std::to_string(expected.bottom - expected.top) + " (" + std::to_string(moved.left) + "," +
                     std::to_string(moved.top) + " " + std::to_string(moved.right - moved.left) + "x" +
                     std::to_string(moved.bottom - moved.top) + ")");
}

// The form descriptions the program carries, found by class name.
void FormResources(Report& report)
{
    const std::string found = MessageOf([] {
        if (LoadFormResource("TFormMain").find("object FormMain: TFormMain") == std::string::npos)
            throw std::runtime_error("not the main form's description");
    });
    report.Check(found == "(nothing thrown)", "the main form's description is found by its class (" + found + ")");
    const std::string missing = MessageOf([] { static_cast<void>(LoadFormResource("TNoSuchForm")); });
    report.Check(missing == "the program holds no form description for \"TNoSuchForm\"",
                 "a class without a description: \"" + missing + "\"");
}

// On a Windows without the per-monitor calls (before Windows 10 1607), the
// window is sized at the one resolution the screen has.
// Taken before any patch: the runtime linked into the program calls
// GetProcAddress through the same import table.
const auto realGetProcAddress = reinterpret_cast<decltype(&::GetProcAddress)>(
    reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetProcAddress")));

FARPROC WINAPI WithoutPerMonitorCalls(HMODULE module, LPCSTR name)
{
    if (!IS_INTRESOURCE(name) &&
        (std::strcmp(name, "GetDpiForWindow") == 0 || std::strcmp(name, "GetDpiForSystem") == 0 ||
         std::strcmp(name, "AdjustWindowRectExForDpi") == 0))
        return nullptr;
    return realGetProcAddress(module, name);
}

void OlderWindows(Report& report)
{
    const ImportPatch patch("kernel32.dll", "GetProcAddress", reinterpret_cast<const void*>(&WithoutPerMonitorCalls));
    if (!report.Check(patch.Applied(), "older Windows: GetProcAddress is the back end's to call"))
        return;
    const std::unique_ptr<Toolkit> toolkit = OpenToolkit();
    TestForm form(*toolkit);
    form.Show();
    const int dpi = ScreenDpi();
    const SIZE client = ClientSizeOf(form.Window());
    const RECT button = BoundsIn(form.Button(), form.Window());
    report.Check(client.cx == ::MulDiv(300, dpi, 96) && client.cy == ::MulDiv(200, dpi, 96) &&
                     button.left == ::MulDiv(10, dpi, 96) && button.right == ::MulDiv(85, dpi, 96),
                 "older Windows: the window and its button at the screen's " + std::to_string(dpi) + " dpi (" +
                     std::to_string(client.cx) + " x " + std::to_string(client.cy) + ")");
}

// Minimised from its title bar and restored: the form hears of no size but
// its own, and its button stays where it was.
void Minimising(Report& report, Toolkit& toolkit)
{
    TestForm form(toolkit);
    form.Show();
    const HWND window = form.Window();
    const SIZE client = ClientSizeOf(window);
    const RECT button = BoundsIn(form.Button(), window);
    form.events.resized.clear();
    ::PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    report.Check(PumpUntil([&] { return ::IsIconic(window) != FALSE; }), "minimising: the window is minimised");
    Pump(200);
    bool onlyItsOwn = true;
    for (const TSize size : form.events.resized)
        onlyItsOwn = onlyItsOwn && size == TSize{300, 200};
    report.Check(onlyItsOwn, "minimising: the form hears of no size but its own (" +
                                 std::to_string(form.events.resized.size()) + " sizes)");
    ::PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    report.Check(PumpUntil([&] { return !::IsIconic(window); }), "minimising: restored");
    Pump(200);
    const SIZE restored = ClientSizeOf(window);
    const RECT after = BoundsIn(form.Button(), window);
    report.Check(restored.cx == client.cx && restored.cy == client.cy && ::EqualRect(&after, &button),
                 "minimising: restored at its size, " + std::to_string(restored.cx) + " x " +
                     std::to_string(restored.cy) + ", the button where it was");
    for (const TSize size : form.events.resized)
        onlyItsOwn = onlyItsOwn && size == TSize{300, 200};
    report.Check(onlyItsOwn, "minimising: after restoring too, no size but its own");
    ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    report.Check(form.events.closeRequests == 1 && ::IsWindow(window),
                 "the close button of its title bar asks the form, which decides (" +
                     std::to_string(form.events.closeRequests) + " requests)");
}

// Forms without a taskbar button of their own share a hidden owner, which
// goes with the toolkit.
void HiddenOwner(Report& report)
{
    HWND owner = nullptr;
    {
        const std::unique_ptr<Toolkit> toolkit = OpenToolkit();
        TestForm first(*toolkit, {false});
        TestForm second(*toolkit, {false});
        TestForm own(*toolkit, {true});
        first.Show();
        second.Show();
        own.Show();
        owner = ::GetWindow(first.Window(), GW_OWNER);
        DWORD process = 0;
        ::GetWindowThreadProcessId(owner, &process);
        report.Check(owner && !::IsWindowVisible(owner) && process == ::GetCurrentProcessId(),
                     "hidden owner: a form without a taskbar button of its own is owned by a hidden window of the "
                     "program");
        report.Check(::GetWindow(second.Window(), GW_OWNER) == owner, "hidden owner: all such forms share it");
        report.Check(::GetWindow(own.Window(), GW_OWNER) == nullptr,
                     "hidden owner: a form with its own taskbar button has no owner");
    }
    report.Check(owner && !::IsWindow(owner), "hidden owner: it goes with the toolkit");
}

// An exception inside the window procedure is handed to the form, and the
// window goes on; the same failure when the window is made reaches the
// caller.
void Failures(Report& report, Toolkit& toolkit)
{
    {
        TestForm form(toolkit);
        form.Show();
        const HWND window = form.Window();
        RECT suggested;
        ::GetWindowRect(window, &suggested);
        LRESULT result = -1;
        {
            const PatchPair patch(
                "gdi32.dll", "CreateFont",
                reinterpret_cast<const void*>(&Failing<HFONT, int, int, int, int, int, DWORD, DWORD, DWORD, DWORD,
                                                       DWORD, DWORD, DWORD, DWORD, LPCSTR>),
                reinterpret_cast<const void*>(&Failing<HFONT, int, int, int, int, int, DWORD, DWORD, DWORD, DWORD,
                                                       DWORD, DWORD, DWORD, DWORD, LPCWSTR>));
            result = ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
        }
        report.Check(result == 0 && form.events.failures.size() == 1 &&
                         StartsWith(form.events.failures.front(), "cannot create the font \"Tahoma\": "),
                     "an exception in the window procedure reaches the form (\"" +
                         (form.events.failures.empty() ? std::string() : form.events.failures.front()) + "\")");
        const int dpi = ScreenDpi();
        ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        ::PostMessageW(form.Button(), BM_CLICK, 0, 0);
        Pump(200);
        const TEXTMETRICW metrics = MetricsOf(form.Button());
        report.Check(form.clicks.count == 1 && metrics.tmHeight - metrics.tmInternalLeading == ::MulDiv(11, dpi, 96) &&
                         form.events.failures.size() == 1,
                     "after it the window goes on: its font remade at " + std::to_string(dpi) +
                         " dpi, its button clicked");
    }

    failingClass.clear();
    const PatchPair windows("user32.dll", "CreateWindowEx", reinterpret_cast<const void*>(&FailingCreateWindowExA),
                            reinterpret_cast<const void*>(&FailingCreateWindowExW));
    realCreateWindowExA = windows.ansi.Original<decltype(realCreateWindowExA)>();
    realCreateWindowExW = windows.wide.Original<decltype(realCreateWindowExW)>();
    struct Case {
        const char* what;
        const wchar_t* failingClass;
        FormOptions options;
        const char* expected;
    };
    const Case cases[] = {
        {"the form's window", L"SortDemo.Form", {}, "cannot create a window: "},
        {"a button's window", L"BUTTON", {}, "cannot create a control of class BUTTON: "},
        {"the hidden owner of forms without a taskbar button",
         L"STATIC",
         {false},
         "cannot create the application window: "},
    };
    for (const Case& c : cases) {
        failingClass = c.failingClass;
        std::unique_ptr<TestForm> form;
        const std::string message = MessageOf([&] {
            form = std::make_unique<TestForm>(toolkit, c.options);
            form->Show();
        });
        failingClass.clear();
        report.Check(StartsWith(message, c.expected),
                     std::string("creation failure: ") + c.what + ": \"" + c.expected + "...\" (\"" + message + "\")");
        // The program goes on: asked again, the form shows.
        const std::string again = MessageOf([&] {
            if (!form)
                form = std::make_unique<TestForm>(toolkit, c.options);
            form->Show();
        });
        report.Check(again == "(nothing thrown)" && form && ::IsWindowVisible(form->Window()) &&
                         ChildrenOf(form->Window()).size() == 1,
                     std::string("creation failure: ") + c.what + ": once the system can, the form shows whole (" +
                         again + ")");
    }

    struct PatchCase {
        const char* what;
        const char* dll;
        const char* function;
        const void* replacement;
        const char* expected;
    };
    const PatchCase patched[] = {
        {"the font", "gdi32.dll", "CreateFontW",
         reinterpret_cast<const void*>(
             &Failing<HFONT, int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCWSTR>),
         "cannot create the font \"Tahoma\": "},
        {"following a button's focus", "user32.dll", kSetWindowLongPtrW,
         reinterpret_cast<const void*>(&FailingWindowProcChange),
         "cannot follow the focus of a control of class BUTTON: "},
    };
    for (const PatchCase& c : patched) {
        const ImportPatch patch(c.dll, c.function, c.replacement);
        if (!report.Check(patch.Applied(), std::string("creation failure: ") + c.what + ": " + c.function +
                                               " is the back end's to call"))
            continue;
        TestForm form(toolkit);
        const std::string message = MessageOf([&] { form.Show(); });
        report.Check(StartsWith(message, c.expected),
                     std::string("creation failure: ") + c.what + ": \"" + c.expected + "...\" (\"" + message + "\")");
        report.Check(!::IsWindow(reinterpret_cast<HWND>(form.peer->Id())),
                     std::string("creation failure: ") + c.what + ": no window is left half made");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--hold-a-form") == 0)
        return HoldAForm();
    Report report;
    report.Note("ANSI code page " + std::to_string(::GetACP()) + ", " + std::to_string(ScreenDpi()) + " dpi");
    ToolkitStartFailures(report);
    HiddenOwner(report);
    {
        const std::unique_ptr<Toolkit> toolkit = OpenToolkit();
        Teardown(report, *toolkit);
        WindowMadeWhenAskedFor(report, *toolkit);
        ClassFieldsApplied(report, *toolkit);
        Texts(report, *toolkit);
        Colors(report, *toolkit);
        BoxOwners(report, *toolkit);
        Fonts(report, *toolkit);
        Minimising(report, *toolkit);
        Failures(report, *toolkit);
        ChangesOnAShownForm(report, *toolkit);
    }
    FormResources(report);
    OlderWindows(report);
    return report.Finish();
}
