// Starts SortDemo.exe (and its broken-form twin) from this program's own
// folder and works it through user32 the way a person would: finds the
// window, reads its layout, clicks, types, resizes and ends it. Prints each
// check and the totals; exits 1 if any check failed. Screenshots go to the
// current folder as .bmp files.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kCaption[] = "FormMain. Vashtel";
constexpr char kSortedText[] = "Array is sorted.";
// The client size the form was designed at. kButtons gives its bounds for this size, and Resize
// measures the distance to the right edge from it, so the three must change together.
constexpr int kClientWidth = 714;
constexpr int kClientHeight = 614;
// Default limit for a wait. Polling waits return as soon as their condition holds, so the full 20
// seconds are spent only when something does not happen.
constexpr DWORD kTimeoutMs = 20000;

class Report {
public:
    // Prints and counts one result, then hands `ok` back so that a caller can stop when the rest
    // depends on it. The flush puts the line out at once, so it is not lost in the buffer if the
    // driver hangs or is killed later.
    bool Check(bool ok, const std::string& what)
    {
        std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
        std::fflush(stdout);
        ++(ok ? passed_ : failed_);
        return ok;
    }
    void Note(const std::string& what)
    {
        std::printf("#    %s\n", what.c_str());
        std::fflush(stdout);
    }
    int Passed() const { return passed_; }
    int Failed() const { return failed_; }

private:
    int passed_ = 0;
    int failed_ = 0;
};

// Polls every 25 ms. The condition runs before the deadline is looked at, so it is tried at least
// once even with a timeout of 0. Callers rely on its side effects too: some conditions store the
// last value they read, for use in the message of a failed check.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kTimeoutMs)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition())
            return true;
        if (::GetTickCount64() >= end)
            return false;
        ::Sleep(25);
    }
}

// For a window of another process GetWindowTextA reads the stored caption without sending a
// message, so a hung program cannot block the driver here. Text beyond 511 characters is cut off.
// A failure gives an empty string, just as an empty caption does.
std::string TextOf(HWND window)
{
    char text[512];
    const int length = ::GetWindowTextA(window, text, sizeof text);
    return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string ClassOf(HWND window)
{
    char name[256];
    const int length = ::GetClassNameA(window, name, sizeof name);
    return std::string(name, length > 0 ? static_cast<std::size_t>(length) : 0);
}

LONG StyleOf(HWND window)
{
    return ::GetWindowLongA(window, GWL_STYLE);
}

// Children in z-order, which is also the dialog keys' tab order.
std::vector<HWND> ChildrenOf(HWND parent)
{
    // Direct children only, as a snapshot: a handle stays in the list even if its window is
    // destroyed afterwards.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// Takes the child's screen rectangle and maps it to the parent's client coordinates. A RECT has
// the layout of two POINTs, left-top and right-bottom, hence the cast and the count of 2; with a
// count of 1 the right and bottom edges would stay in screen coordinates.
RECT BoundsIn(HWND child, HWND parent)
{
    RECT bounds;
    ::GetWindowRect(child, &bounds);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

SIZE ClientSizeOf(HWND window)
{
    RECT client;
    ::GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

// Prints position and size, not two corners: the RECT {631, 8, 706, 33} comes out as
// "(631,8,75,25)".
std::string Describe(int left, int top, int width, int height)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d,%d,%d,%d)", left, top, width, height);
    return text;
}

std::string Describe(const RECT& r)
{
    return Describe(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Carries the search terms into MatchTopWindow and the result back out, through the LPARAM of
// EnumWindows. It can live on the caller's stack because EnumWindows returns only after the last
// callback.
struct TopWindowQuery {
    DWORD processId;
    const char* className;
    HWND found;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration, so the first match
// wins. `found` keeps its initial null if nothing matches.
BOOL CALLBACK MatchTopWindow(HWND window, LPARAM data)
{
    auto& query = *reinterpret_cast<TopWindowQuery*>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // Hidden windows are passed over, so a window the program has created but not yet shown does
    // not end a wait too early.
    if (owner != query.processId || !::IsWindowVisible(window))
        return TRUE;
    if (query.className && ClassOf(window) != query.className)
        return TRUE;
    query.found = window;
    return FALSE;
}

// A visible top-level window of process `processId` of class `className`
// (any class if null).
HWND FindTopWindow(DWORD processId, const char* className)
{
    TopWindowQuery query{processId, className, nullptr};
    ::EnumWindows(&MatchTopWindow, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

// GetFocus reports the calling thread's own focus, so the other program's has to be asked for
// through its GUI thread. The answer is the focus of the whole thread that owns `window`, and null
// if there is none or the query fails.
HWND FocusIn(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

// Windows may refuse a request for the foreground or carry it out late, so it is repeated on each
// poll for up to 5 seconds. The callers here go on regardless of the result; if the window stayed
// behind, the checks that follow are what would show it.
bool BringToFront(HWND window)
{
    return WaitUntil(
        [window] {
            if (::GetForegroundWindow() == window)
                return true;
            ::SetForegroundWindow(window);
            return false;
        },
        5000);
}

// The keys go to whatever has the keyboard focus, so the target must be brought to the front
// first. Shift+Tab becomes four events: Shift down, Tab down, Tab up, Shift up. One SendInput call
// keeps other input from getting in between, and without the last event Shift would stay down for
// later keys.
void PressKey(WORD key, bool shift = false)
{
    std::vector<INPUT> inputs;
    auto add = [&inputs](WORD vk, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    if (shift)
        add(VK_SHIFT, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    if (shift)
        add(VK_SHIFT, KEYEVENTF_KEYUP);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A left click in the middle of `window`, with the real mouse.
void Click(HWND window)
{
    // The click lands on whatever is topmost at that point of the screen, so `window` must not be
    // covered.
    RECT bounds;
    ::GetWindowRect(window, &bounds);
    ::SetCursorPos((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    ::Sleep(50);
    // No move flag is set, so both events happen where SetCursorPos left the cursor. A push button
    // counts a click only when press and release both fall on it.
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

// The whole screen as a 24-bit .bmp file.
bool SaveScreenshot(const std::string& path)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    // The DC's original bitmap is kept so that it can be selected back after the copy. GetDIBits
    // requires that the bitmap it reads is not selected into a DC.
    const HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::SelectObject(memory, previous);

    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height asks for the rows bottom-up, the usual order in a .bmp file, so the pixels
    // can be written out as they come.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    // Rows of a .bmp are padded to a multiple of 4 bytes. A width of 1366 needs 4098 bytes; adding
    // 3 gives 4101, and clearing the low two bits gives 4100.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * static_cast<DWORD>(height));
    const int rows = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                                 reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // Tested only after the GDI objects are released, so that the early return leaks none of them.
    if (rows != height)
        return false;

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixels follow directly after the two headers, 14 + 40 = 54 bytes into the file, which
    // matches the order of the writes below.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
                         std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its own result counts too, since buffered data may reach the disk only then.
    return std::fclose(out) == 0 && written;
}

std::string BesideThisProgram(const char* name)
{
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    // Keeps the path up to and including its last separator. Without any separator, npos + 1 wraps
    // to 0, the whole string is erased and the bare name is returned.
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + name;
}

// One run of a program; ended by force if a check left it running.
class Run {
public:
    // Does not throw if the program cannot be started; callers must ask Started() before they wait
    // for anything. The quotes keep a path with spaces together as one argument. On success
    // process_ holds two handles that the destructor closes.
    explicit Run(const std::string& path)
    {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string commandLine = "\"" + path + "\"";
        started_ = ::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                    &startup, &process_) != 0;
    }
    ~Run()
    {
        if (!started_)
            return;
        // A wait of 0 ms only asks whether the process is still running. Ending it here keeps a
        // failed check from leaving a window on screen that would get in the way of the next run.
        if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(process_.hProcess, 99);
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    // A copy would close the same two handles a second time.
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool Started() const { return started_; }
    bool Running() const { return started_ && ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

    HWND WaitForWindow(const char* className) const
    {
        HWND found = nullptr;
        WaitUntil([&] { return (found = FindTopWindow(process_.dwProcessId, className)) != nullptr; });
        return found;
    }

    // The message box owned by `owner` (any owner if null).
    HWND WaitForBox(HWND owner, DWORD timeoutMs = kTimeoutMs) const
    {
        HWND found = nullptr;
        WaitUntil(
            [&] {
                // "#32770" is the window class of system dialogs, message boxes included.
                found = FindTopWindow(process_.dwProcessId, "#32770");
                return found && (!owner || ::GetWindow(found, GW_OWNER) == owner);
            },
            timeoutMs);
        // The owner is tested again because after a timeout `found` may still hold a dialog that
        // belongs to another window.
        return found && (!owner || ::GetWindow(found, GW_OWNER) == owner) ? found : nullptr;
    }

    // The exit code, or -1 if the program has not ended within the timeout.
    long WaitForExit() const
    {
        // Callers compare the result with 0 or 1, so the -1 of a timeout fails their check and
        // shows up in its message.
        if (::WaitForSingleObject(process_.hProcess, kTimeoutMs) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        ::GetExitCodeProcess(process_.hProcess, &code);
        return static_cast<long>(code);
    }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

struct BoxContents {
    std::string title;
    std::vector<std::string> texts;   // of the visible static controls that hold text
    std::vector<std::string> buttons; // captions of the visible buttons
    bool icon = false;                // a visible icon static that shows an icon
};

// Reads what the box holds at this moment, which may be before its controls are all there or
// visible. Callers therefore repeat the call until it yields a button and a text.
BoxContents ReadBox(HWND box)
{
    BoxContents contents;
    contents.title = TextOf(box);
    for (HWND child : ChildrenOf(box)) {
        if (!::IsWindowVisible(child))
            continue;
        const std::string className = ClassOf(child);
        if (className == "Button") {
            contents.buttons.push_back(TextOf(child));
        } else if (className == "Static") {
            // An icon static is asked for its icon rather than its text, because the style alone
            // does not prove that an icon has been set. Once one is found, the short circuit
            // spares further messages.
            if ((StyleOf(child) & SS_TYPEMASK) == SS_ICON)
                contents.icon = contents.icon || ::SendMessageA(child, STM_GETICON, 0, 0) != 0;
            else if (!TextOf(child).empty())
                contents.texts.push_back(TextOf(child));
        }
    }
    return contents;
}

bool HasText(const BoxContents& box, const std::function<bool(const std::string&)>& match)
{
    for (const std::string& text : box.texts) {
        if (match(text))
            return true;
    }
    return false;
}

// Makes lists readable in the check messages: OK and Cancel give ["OK", "Cancel"], and no items
// give []. An empty item still adds its quotes, so `joined` is empty only before the first item.
std::string Quoted(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items)
        joined += (joined.empty() ? "\"" : ", \"") + item + "\"";
    return "[" + joined + "]";
}

enum class Dismiss { ClickOk, Enter, Space, Escape };

const char* Name(Dismiss how)
{
    switch (how) {
    case Dismiss::ClickOk:
        return "a click on its OK";
    case Dismiss::Enter:
        return "Enter";
    case Dismiss::Space:
        return "Space";
    case Dismiss::Escape:
        return "Esc";
    }
    return "?";
}

// Sends the input and returns without waiting for the box to close; that is left to the caller. If
// ClickOk finds no visible button captioned exactly "OK", nothing is clicked and the caller's wait
// runs out.
void DismissBox(HWND box, Dismiss how)
{
    BringToFront(box);
    switch (how) {
    case Dismiss::ClickOk:
        for (HWND child : ChildrenOf(box)) {
            if (ClassOf(child) == "Button" && ::IsWindowVisible(child) && TextOf(child) == "OK")
                Click(child);
        }
        break;
    case Dismiss::Enter:
        PressKey(VK_RETURN);
        break;
    case Dismiss::Space:
        PressKey(VK_SPACE);
        break;
    case Dismiss::Escape:
        PressKey(VK_ESCAPE);
        break;
    }
}

struct ExpectedButton {
    const char* caption;
    RECT bounds; // left, top, right, bottom in the client area at 714 x 614
};

// In z-order, which is also the tab order. The index is shared with MainRun::buttons_ and with the
// constants below, so a reordering must be made in all of them. The three right edges are at 706,
// 8 short of the client width.
constexpr ExpectedButton kButtons[] = {
    {"OK", {631, 8, 631 + 75, 8 + 25}},
    {"Cancel", {631, 39, 631 + 75, 39 + 25}},
    {"Sort array", {529, 129, 529 + 177, 129 + 25}},
};
constexpr int kOk = 0;
constexpr int kCancel = 1;
constexpr int kSortArray = 2;

// Drives one run of the program. Start must have returned true before the other methods are used,
// since it fills in main_ and buttons_. The Run member ends the process, if it is still there,
// when this object goes.
class MainRun {
public:
    MainRun(Report& report, const std::string& program) : report_(report), run_(program) {}

    // Finds the main window and its three buttons; false if the rest cannot go on.
    bool Start(const std::string& label)
    {
        if (!report_.Check(run_.Started(), label + ": SortDemo.exe starts"))
            return false;
        main_ = run_.WaitForWindow(nullptr);
        if (!report_.Check(main_ && TextOf(main_) == kCaption,
                           label + ": its window appears with the caption \"" + kCaption + "\""))
            return false;
        const std::vector<HWND> children = ChildrenOf(main_);
        // The count must match exactly before the handles are copied: buttons_ has room for three,
        // and the later checks pair its entries with kButtons by index.
        if (children.size() != std::size(kButtons))
            return report_.Check(false, label + ": the window has 3 children, not " + std::to_string(children.size()));
        for (std::size_t i = 0; i < children.size(); ++i)
            buttons_[i] = children[i];
        return true;
    }

    void CheckWindow()
    {
        const SIZE client = ClientSizeOf(main_);
        report_.Check(client.cx == kClientWidth && client.cy == kClientHeight, "client area is 714 x 614 (" +
                                                                                   std::to_string(client.cx) + " x " +
                                                                                   std::to_string(client.cy) + ")");
        const LONG style = StyleOf(main_);
        // WS_OVERLAPPEDWINDOW combines several bits, so the masked style is compared with the
        // whole value; a test for nonzero would pass with just one of them.
        report_.Check((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW,
                      "frame: caption, sizing border, system menu, minimize and maximize boxes");
        report_.Check(!(::GetWindowLongA(main_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW), "not a tool window");
        report_.Check(::GetWindow(main_, GW_OWNER) == nullptr, "unowned, so it has its own taskbar button");

        for (std::size_t i = 0; i < std::size(kButtons); ++i) {
            const ExpectedButton& expected = kButtons[i];
            const HWND button = buttons_[i];
            const std::string name = std::string("button ") + std::to_string(i + 1) + " \"" + expected.caption + "\"";
            const LONG buttonStyle = StyleOf(button);
            // The default look moves with the focus, as UseKeyboard checks, so either push button
            // type is right here.
            const LONG type = buttonStyle & BS_TYPEMASK;
            report_.Check(ClassOf(button) == "Button" && TextOf(button) == expected.caption &&
                              (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON),
                          name + " in z and tab order is a push button (" + ClassOf(button) + " \"" + TextOf(button) +
                              "\")");
            report_.Check((buttonStyle & (WS_CHILD | WS_VISIBLE | WS_TABSTOP)) == (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
                          name + " is a visible tab stop");
            const RECT bounds = BoundsIn(button, main_);
            report_.Check(::EqualRect(&bounds, &expected.bounds),
                          name + " bounds " + Describe(bounds) + " == " + Describe(expected.bounds));
        }
    }

    void CheckBackgroundPixel()
    {
        BringToFront(main_);
        ::RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        // A point clear of the buttons, the leftmost of which starts at x = 529 and the lowest of
        // which ends at y = 154.
        POINT inside{100, 400};
        ::ClientToScreen(main_, &inside);
        COLORREF pixel = CLR_INVALID;
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        WaitUntil(
            [&] {
                // Reads the screen itself rather than the window's DC, so the check covers what is
                // really displayed. That is why the window has to be in front, and why the reading
                // is repeated until the painting has arrived.
                const HDC screen = ::GetDC(nullptr);
                pixel = ::GetPixel(screen, inside.x, inside.y);
                ::ReleaseDC(nullptr, screen);
                return pixel == face;
            },
            3000);
        char text[64];
        std::snprintf(text, sizeof text, "%06lX, button face %06lX", static_cast<unsigned long>(pixel),
                      static_cast<unsigned long>(face));
        report_.Check(pixel == face, std::string("the client area is painted button-face (") + text + ")");
    }

    // Has to run before any click or Tab, because those move the focus.
    void CheckInitialFocus()
    {
        BringToFront(main_);
        report_.Check(WaitUntil([this] { return FocusIn(main_) == buttons_[kOk]; }, 3000),
                      "at start the focus is on OK, first in tab order");
    }

    // Sort array, pressed by `press`, shows the box; `how` dismisses it.
    void SortArrayOnce(const std::string& label, const std::function<void()>& press, Dismiss how,
                       bool fullCheck = false, const char* screenshot = nullptr)
    {
        // `press` must act on the main window, so that is brought to the front first. Waiting for
        // a box with main_ as its owner keeps an unowned dialog of the same process from passing.
        BringToFront(main_);
        press();
        const HWND box = run_.WaitForBox(main_);
        if (!report_.Check(box != nullptr, label + ": a message box owned by the window appears"))
            return;
        report_.Check(!::IsWindowEnabled(main_), label + ": the window is disabled while the box is up");
        BoxContents contents;
        // Each poll replaces `contents` until there is both a button and a text. The outcome of
        // the wait is not checked here; whatever was read last is judged and printed by the checks
        // below.
        WaitUntil([&] { return !(contents = ReadBox(box)).buttons.empty() && !contents.texts.empty(); }, 3000);
        report_.Check(HasText(contents, [](const std::string& text) { return text == kSortedText; }),
                      label + ": the box says \"Array is sorted.\" " + Quoted(contents.texts));
        if (fullCheck) {
            report_.Check(contents.title.empty(), "the box's title is empty (\"" + contents.title + "\")");
            report_.Check(contents.buttons == std::vector<std::string>{"OK"},
                          "the box has exactly one button, OK " + Quoted(contents.buttons));
            report_.Check(!contents.icon, "the box shows no icon");
        }
        if (screenshot) {
            ::Sleep(300);
            report_.Note(std::string(SaveScreenshot(screenshot) ? "saved " : "could not save ") + screenshot);
        }
        DismissBox(box, how);
        // Either a destroyed or a hidden box counts as gone. The wait for the window to be enabled
        // again starts only once it is.
        const bool gone = WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); });
        report_.Check(gone && WaitUntil([this] { return ::IsWindowEnabled(main_) != 0; }),
                      label + ": " + Name(how) + " dismisses the box and the window is enabled again");
    }

    // Takes the box through all four ways of dismissing it. The look of the box and the screenshot
    // are covered on the first round only. It leaves the focus on Sort array, which is where
    // UseKeyboard starts counting its Tab presses.
    void ClickSortArrayRepeatedly()
    {
        const Dismiss ways[] = {Dismiss::ClickOk, Dismiss::Enter, Dismiss::Space, Dismiss::Escape};
        int n = 0;
        for (Dismiss how : ways) {
            ++n;
            SortArrayOnce(
                "click " + std::to_string(n) + " on Sort array", [this] { Click(buttons_[kSortArray]); }, how, n == 1,
                n == 1 ? "box.bmp" : nullptr);
        }
        report_.Check(WaitUntil([this] { return FocusIn(main_) == buttons_[kSortArray]; }, 3000),
                      "after the box the focus is back on Sort array");
    }

    void UseKeyboard()
    {
        struct Step {
            bool shift;
            int focus; // expected afterwards
        };
        // From Sort array: forward round the ring, then back round it.
        const Step steps[] = {{false, kOk},    {false, kCancel}, {false, kSortArray},
                              {true, kCancel}, {true, kOk},      {true, kSortArray}};
        BringToFront(main_);
        for (const Step& step : steps) {
            PressKey(VK_TAB, step.shift);
            const HWND expected = buttons_[step.focus];
            const bool moved = WaitUntil([&] { return FocusIn(main_) == expected; }, 3000);
            report_.Check(moved, std::string(step.shift ? "Shift+Tab" : "Tab") + " moves the focus to \"" +
                                     kButtons[step.focus].caption + "\"");
            // The focused button alone looks like the default, as in a dialog.
            bool defaultFollows = true;
            for (int i = 0; i < 3; ++i) {
                const bool isDefault = (StyleOf(buttons_[i]) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
                // Fails both when the focused button lacks the default style and when another
                // button has it.
                defaultFollows = defaultFollows && isDefault == (i == step.focus);
            }
            report_.Check(defaultFollows, "  and only that button is drawn as the default");
        }
        SortArrayOnce(
            "Space on the focused Sort array", [] { PressKey(VK_SPACE); }, Dismiss::Enter);
        SortArrayOnce(
            "Enter on the focused Sort array", [] { PressKey(VK_RETURN); }, Dismiss::Space);
    }

    void Resize()
    {
        RECT frame;
        ::GetWindowRect(main_, &frame);
        // SetWindowPos takes the outer size, so the frame's share is measured first and added to
        // each client size. With an outer width of 730 the share would be 16, and a client width
        // of 914 would be requested as 930.
        const int extraWidth = (frame.right - frame.left) - kClientWidth;
        const int extraHeight = (frame.bottom - frame.top) - kClientHeight;
        // One larger size, one smaller, then the design size again, so that the run goes on with
        // the original layout.
        const SIZE sizes[] = {{914, 764}, {600, 500}, {kClientWidth, kClientHeight}};
        for (const SIZE& size : sizes) {
            ::SetWindowPos(main_, nullptr, 0, 0, size.cx + extraWidth, size.cy + extraHeight,
                           SWP_NOMOVE | SWP_NOZORDER);
            const std::string name = std::to_string(size.cx) + " x " + std::to_string(size.cy);
            const bool resized = WaitUntil([&] {
                const SIZE client = ClientSizeOf(main_);
                return client.cx == size.cx && client.cy == size.cy;
            });
            if (!report_.Check(resized, "the client area resizes to " + name))
                continue;
            // Anchored top and right: same distance to the right edge, same top, same size.
            for (int i = 0; i < 3; ++i) {
                const RECT& base = kButtons[i].bounds;
                // For OK at a client width of 914: 914 - (714 - 706) = 906 is the right edge, and
                // 906 - 75 = 831 the left. At 600 they are 592 and 517.
                const int right = size.cx - (kClientWidth - base.right);
                const RECT expected{right - (base.right - base.left), base.top, right, base.bottom};
                RECT bounds{};
                const bool placed = WaitUntil(
                    [&] {
                        bounds = BoundsIn(buttons_[i], main_);
                        return ::EqualRect(&bounds, &expected) != 0;
                    },
                    3000);
                report_.Check(placed, std::string("  at ") + name + " \"" + kButtons[i].caption + "\" is at " +
                                          Describe(bounds) + ", expected " + Describe(expected));
            }
        }
    }

    void Screenshot(const char* path)
    {
        BringToFront(main_);
        ::Sleep(300);
        report_.Note(std::string(SaveScreenshot(path) ? "saved " : "could not save ") + path);
    }

    // Ends the program with `end` and checks that it exits with 0.
    void End(const std::string& how, const std::function<void(MainRun&)>& end)
    {
        // `end` merely sets the closing in motion; the wait below sees it through. Afterwards the
        // window handles are no longer valid, so this has to be the last call on a run.
        BringToFront(main_);
        end(*this);
        const long code = run_.WaitForExit();
        report_.Check(code == 0, how + " ends the program with exit code 0 (" + std::to_string(code) + ")");
    }

    HWND Window() const { return main_; }
    HWND Button(int index) const { return buttons_[index]; }

private:
    Report& report_;
    Run run_;
    HWND main_ = nullptr;
    HWND buttons_[3]{};
};

void BadFormRun(Report& report, const std::string& program)
{
    Run run(program);
    if (!report.Check(run.Started(), "broken form: SortDemo_badform.exe starts"))
        return;
    // Any owner is accepted, as no main window has been looked for in this run.
    const HWND box = run.WaitForBox(nullptr);
    if (!report.Check(box != nullptr, "broken form: an error box appears"))
        return;
    BoxContents contents;
    WaitUntil([&] { return !(contents = ReadBox(box)).buttons.empty() && !contents.texts.empty(); }, 3000);
    report.Check(contents.title == "SortDemo",
                 "broken form: the box's title is \"SortDemo\" (\"" + contents.title + "\")");
    report.Check(HasText(contents,
                         [](const std::string& text) {
                             // Both parts must stand in the same text of the box, not spread over
                             // two.
                             return text.find("line 4") != std::string::npos &&
                                    text.find("unterminated string") != std::string::npos;
                         }),
                 "broken form: the box names line 4 and the fault " + Quoted(contents.texts));
    report.Check(contents.icon, "broken form: the box shows the error icon");
    report.Check(contents.buttons == std::vector<std::string>{"OK"},
                 "broken form: the box has one button, OK " + Quoted(contents.buttons));
    // Asked before the box is dismissed, to show that the program does not exit behind its own
    // error message.
    report.Check(run.Running(), "broken form: the program waits while its error box is up");
    ::Sleep(300);
    report.Note(std::string(SaveScreenshot("error.bmp") ? "saved " : "could not save ") + "error.bmp");
    DismissBox(box, Dismiss::Enter);
    const long code = run.WaitForExit();
    report.Check(code == 1, "broken form: after the box the program exits with code 1 (" + std::to_string(code) + ")");
}

} // namespace

int main()
{
    Report report;
    const std::string program = BesideThisProgram("SortDemo.exe");

    {
        // The inner block destroys this run, and with it any process left over, before the next
        // one starts.
        MainRun main(report, program);
        if (main.Start("run 1")) {
            main.CheckWindow();
            main.CheckInitialFocus();
            main.CheckBackgroundPixel();
            main.Screenshot("window.bmp");
            main.ClickSortArrayRepeatedly();
            main.UseKeyboard();
            main.Resize();
            main.End("run 1: a click on Cancel", [](MainRun& run) { Click(run.Button(kCancel)); });
        }
    }

    struct Ending {
        const char* name;
        std::function<void(MainRun&)> end;
    };
    // Each of these ends the program, so each gets a fresh process. Enter relies on the focus
    // still being on OK as at the start. The close command is posted rather than sent, so the
    // driver does not wait inside the call while the window shuts down.
    const Ending endings[] = {
        {"a click on OK", [](MainRun& run) { Click(run.Button(kOk)); }},
        {"Enter on the first-focused OK", [](MainRun&) { PressKey(VK_RETURN); }},
        {"the title bar's close (WM_SYSCOMMAND SC_CLOSE)",
         [](MainRun& run) { ::PostMessageA(run.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    // Run 1 was the long one above; the increment comes before the use, so these are labelled 2, 3
    // and 4.
    int n = 1;
    for (const Ending& ending : endings) {
        const std::string label = "run " + std::to_string(++n);
        MainRun main(report, program);
        if (main.Start(label))
            main.End(label + ": " + ending.name, ending.end);
    }

    BadFormRun(report, BesideThisProgram("SortDemo_badform.exe"));

    std::printf("%d passed, %d failed\n", report.Passed(), report.Failed());
    return report.Failed() == 0 ? 0 : 1;
}
