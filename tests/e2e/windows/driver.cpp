// Starts SortDemo.exe (and its broken-form twin) from this program's own
// folder and works it through user32 the way a person would: finds the
// window, reads its layout, clicks, types, resizes and ends it, and reads it
// as a screen reader does, through the accessibility API. Prints each check
// and the totals; exits 1 if any check failed. Screenshots go to the current
// folder as .bmp files.
//
// Usage: sortdemo_driver [--dpi 96|144]
//   The screen resolution the system is set to; it picks the layout to
//   expect. At 96 every check runs; at 144 those of size and placement.

#include <windows.h>

#include <oleacc.h>

#include "tests/support/Report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kCaption[] = "FormMain. Vashtel";
constexpr char kSortedText[] = "Array is sorted.";
constexpr DWORD kTimeoutMs = 20000;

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
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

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

std::string SizeName(SIZE size)
{
    return std::to_string(size.cx) + " x " + std::to_string(size.cy);
}

// The resolution the system draws at, as a program aware of it sees it.
int SystemDpi()
{
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

struct TopWindowQuery {
    DWORD processId;
    const char* className;
    HWND found;
};

BOOL CALLBACK MatchTopWindow(HWND window, LPARAM data)
{
    auto& query = *reinterpret_cast<TopWindowQuery*>(data);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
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

HWND FocusIn(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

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
    RECT bounds;
    ::GetWindowRect(window, &bounds);
    ::SetCursorPos((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    ::Sleep(50);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

// The screen's pixels in `area`, 0x00RRGGBB, top row first; empty if the
// copy failed.
std::vector<DWORD> CaptureScreen(const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ::SelectObject(memory, previous);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = -height; // top row first
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const int rows = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                                 reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (rows != height)
        pixels.clear();
    return pixels;
}

// The rows of `window`'s face, inside its border, that hold dark pixels:
// the height of its text as drawn on the screen.
int InkHeight(HWND window)
{
    constexpr int kInset = 4;
    RECT bounds;
    ::GetWindowRect(window, &bounds);
    const RECT face{bounds.left + kInset, bounds.top + kInset, bounds.right - kInset, bounds.bottom - kInset};
    const int width = face.right - face.left;
    const int height = face.bottom - face.top;
    if (width <= 0 || height <= 0)
        return 0;
    const std::vector<DWORD> pixels = CaptureScreen(face);
    if (pixels.empty())
        return 0;
    int first = -1;
    int last = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const DWORD pixel =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            const unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
            if (sum < 3 * 100) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// What the accessibility API tells a screen reader about a window.
struct AccessibleInfo {
    bool found = false;
    long role = 0;
    std::string name;
    long state = 0;
    long children = 0;
};

std::string Narrow(const wchar_t* text)
{
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.pop_back();
    return narrow;
}

// The client object of `window`, as a screen reader gets it: the window's
// own answer to WM_GETOBJECT, or oleacc's proxy for its class.
AccessibleInfo AccessibleOf(HWND window)
{
    AccessibleInfo info;
    IAccessible* object = nullptr;
    // __uuidof: MinGW's liboleacc.a resolves IID_IAccessible to an import
    // thunk's bytes rather than the interface's GUID.
    if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                            reinterpret_cast<void**>(&object))) ||
        !object)
        return info;
    info.found = true;
    VARIANT self;
    ::VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT value;
    ::VariantInit(&value);
    if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4)
        info.role = value.lVal;
    ::VariantClear(&value);
    if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4)
        info.state = value.lVal;
    ::VariantClear(&value);
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(self, &name)) && name) {
        info.name = Narrow(name);
        ::SysFreeString(name);
    }
    if (FAILED(object->get_accChildCount(&info.children)))
        info.children = -1;
    object->Release();
    return info;
}

// The whole screen as a 24-bit .bmp file.
bool SaveScreenshot(const std::string& path)
{
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    const std::vector<DWORD> screen = CaptureScreen(RECT{0, 0, width, height});
    if (screen.empty())
        return false;

    // Rows bottom up, each of blue, green, red bytes padded to four bytes.
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * static_cast<DWORD>(height));
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const DWORD pixel =
                screen[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            row[3 * x] = static_cast<unsigned char>(pixel & 0xFF);
            row[3 * x + 1] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
        }
    }

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
                         std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
    return std::fclose(out) == 0 && written;
}

std::string BesideThisProgram(const char* name)
{
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + name;
}

// One run of a program; ended by force if a check left it running.
class Run {
public:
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
        if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(process_.hProcess, 99);
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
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
                found = FindTopWindow(process_.dwProcessId, "#32770");
                return found && (!owner || ::GetWindow(found, GW_OWNER) == owner);
            },
            timeoutMs);
        return found && (!owner || ::GetWindow(found, GW_OWNER) == owner) ? found : nullptr;
    }

    // The exit code, or -1 if the program has not ended within the timeout.
    long WaitForExit() const
    {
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

bool IsPushButton(HWND window)
{
    const LONG type = StyleOf(window) & BS_TYPEMASK;
    return ClassOf(window) == "Button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool IsTextStatic(HWND window)
{
    const LONG type = StyleOf(window) & SS_TYPEMASK;
    return ClassOf(window) == "Static" &&
           (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP);
}

// Windows' oleacc gives the standard controls their roles by class. Wine's
// (8.0) gives every window the generic client role; there the class and
// style that Windows maps to the role stand in for it, and the line says so.
void CheckRole(Report& report, const AccessibleInfo& info, HWND window, long wanted, const std::string& label)
{
    const bool pushButton = wanted == ROLE_SYSTEM_PUSHBUTTON;
    const std::string roleName = pushButton ? "ROLE_SYSTEM_PUSHBUTTON" : "ROLE_SYSTEM_STATICTEXT";
    if (info.role == wanted) {
        report.Check(true, label + ": accessible role " + roleName);
    } else if (info.role == ROLE_SYSTEM_CLIENT) {
        report.Check(pushButton ? IsPushButton(window) : IsTextStatic(window),
                     label + ": oleacc gives only the generic ROLE_SYSTEM_CLIENT, so by class and style instead: " +
                         ClassOf(window) + (pushButton ? " push button" : " text") + ", which is " + roleName +
                         " on Windows");
    } else {
        report.Check(false, label + ": accessible role " + std::to_string(info.role) + ", expected " + roleName);
    }
}

struct BoxContents {
    std::string title;
    std::vector<std::string> texts;   // of the visible static controls that hold text
    std::vector<std::string> buttons; // captions of the visible buttons
    bool icon = false;                // a visible icon static that shows an icon
};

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

// The buttons in z and tab order.
constexpr const char* kCaptions[] = {"OK", "Cancel", "Sort array"};
constexpr int kOk = 0;
constexpr int kCancel = 1;
constexpr int kSortArray = 2;

struct ResizeStep {
    SIZE client;
    // Pixels a button may sit off its place: none where the size is a whole
    // number of the form's units, one where it is not.
    int slack;
};

// The window and its buttons at one screen resolution, in device pixels
// (left, top, right, bottom in the client area). The form is designed at 96
// pixels per inch; at 144 each edge lands at 1.5 times its place, a half
// rounded up as MulDiv rounds it, so OK's right edge keeps exactly 1.5 times
// its margin of 8.
struct Layout {
    int dpi;
    SIZE client;
    RECT buttons[3];
    ResizeStep resizes[4];
};

constexpr Layout kLayouts[] = {
    {96,
     {714, 614},
     {{631, 8, 706, 33}, {631, 39, 706, 64}, {529, 129, 706, 154}},
     {{{914, 764}, 0}, {{600, 500}, 0}, {{801, 667}, 0}, {{714, 614}, 0}}},
    {144,
     {1071, 921},
     {{947, 12, 1059, 50}, {947, 59, 1059, 96}, {794, 194, 1059, 231}},
     {{{1371, 1146}, 0}, {{900, 750}, 0}, {{1000, 800}, 1}, {{1071, 921}, 0}}},
};

class MainRun {
public:
    MainRun(Report& report, const std::string& program, const Layout& layout)
        : report_(report), run_(program), layout_(layout)
    {
    }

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
        if (children.size() != std::size(kCaptions))
            return report_.Check(false, label + ": the window has 3 children, not " + std::to_string(children.size()));
        for (std::size_t i = 0; i < children.size(); ++i)
            buttons_[i] = children[i];
        return true;
    }

    void CheckWindow()
    {
        const SIZE client = ClientSizeOf(main_);
        report_.Check(client.cx == layout_.client.cx && client.cy == layout_.client.cy,
                      "client area is " + SizeName(layout_.client) + " (" + SizeName(client) + ")");
        const LONG style = StyleOf(main_);
        report_.Check((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW,
                      "frame: caption, sizing border, system menu, minimize and maximize boxes");
        report_.Check(!(::GetWindowLongA(main_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW), "not a tool window");
        report_.Check(::GetWindow(main_, GW_OWNER) == nullptr, "unowned, so it has its own taskbar button");

        for (std::size_t i = 0; i < std::size(kCaptions); ++i) {
            const char* caption = kCaptions[i];
            const RECT& expected = layout_.buttons[i];
            const HWND button = buttons_[i];
            const std::string name = std::string("button ") + std::to_string(i + 1) + " \"" + caption + "\"";
            const LONG buttonStyle = StyleOf(button);
            const LONG type = buttonStyle & BS_TYPEMASK;
            report_.Check(ClassOf(button) == "Button" && TextOf(button) == caption &&
                              (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON),
                          name + " in z and tab order is a push button (" + ClassOf(button) + " \"" + TextOf(button) +
                              "\")");
            report_.Check((buttonStyle & (WS_CHILD | WS_VISIBLE | WS_TABSTOP)) == (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
                          name + " is a visible tab stop");
            const RECT bounds = BoundsIn(button, main_);
            report_.Check(::EqualRect(&bounds, &expected),
                          name + " bounds " + Describe(bounds) + " == " + Describe(expected));
        }
    }

    // The caption's height in pixels against the button's: the font scales
    // with the screen as the button does, so the ratio holds at any
    // resolution. A font left at its design size would fall well short.
    void CheckTextScale()
    {
        BringToFront(main_);
        const HWND cancel = buttons_[kCancel];
        ::RedrawWindow(cancel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ::Sleep(200);
        const RECT bounds = BoundsIn(cancel, main_);
        const int buttonHeight = bounds.bottom - bounds.top;
        const int ink = InkHeight(cancel);
        const double ratio = buttonHeight > 0 ? static_cast<double>(ink) / buttonHeight : 0;
        char text[128];
        std::snprintf(text, sizeof text, "%d of %d pixels, %.2f", ink, buttonHeight, ratio);
        report_.Check(ratio >= 0.28 && ratio <= 0.40,
                      std::string("\"Cancel\" is drawn in a font scaled as the button is (") + text + ")");
    }

    // What a screen reader learns of the window and its buttons.
    void CheckAccessibility()
    {
        const AccessibleInfo window = AccessibleOf(main_);
        if (!report_.Check(window.found, "the window has an accessible object (oleacc, OBJID_CLIENT)"))
            return;
        report_.Check(window.name == kCaption && window.children == 3,
                      "  named \"" + window.name + "\" with " + std::to_string(window.children) + " children");
        for (int i = 0; i < 3; ++i) {
            const std::string label = std::string("  button \"") + kCaptions[i] + "\"";
            const AccessibleInfo button = AccessibleOf(buttons_[i]);
            if (!report_.Check(button.found, label + " has an accessible object"))
                continue;
            report_.Check(button.name == kCaptions[i], label + ": accessible name \"" + button.name + "\"");
            CheckRole(report_, button, buttons_[i], ROLE_SYSTEM_PUSHBUTTON, label);
            report_.Check((button.state & STATE_SYSTEM_FOCUSABLE) != 0, label + ": can take the focus (state)");
        }
    }

    void CheckBackgroundPixel()
    {
        BringToFront(main_);
        ::RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        POINT inside{100, 400};
        ::ClientToScreen(main_, &inside);
        COLORREF pixel = CLR_INVALID;
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        WaitUntil(
            [&] {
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

    void CheckInitialFocus()
    {
        BringToFront(main_);
        report_.Check(WaitUntil([this] { return FocusIn(main_) == buttons_[kOk]; }, 3000),
                      "at start the focus is on OK, first in tab order");
    }

    // The box's text, as a screen reader reads it out.
    void CheckBoxAccessibility(HWND box)
    {
        HWND text = nullptr;
        for (HWND child : ChildrenOf(box)) {
            if (::IsWindowVisible(child) && ClassOf(child) == "Static" && TextOf(child) == kSortedText)
                text = child;
        }
        if (!report_.Check(text != nullptr, "the box's text is a static control of its own"))
            return;
        const AccessibleInfo info = AccessibleOf(text);
        if (!report_.Check(info.found, "  it has an accessible object (oleacc, OBJID_CLIENT)"))
            return;
        report_.Check(info.name == kSortedText, "  its accessible name is \"" + info.name + "\"");
        CheckRole(report_, info, text, ROLE_SYSTEM_STATICTEXT, "  the box's text");
    }

    // Sort array, pressed by `press`, shows the box; `how` dismisses it.
    void SortArrayOnce(const std::string& label, const std::function<void()>& press, Dismiss how,
                       bool fullCheck = false, const char* screenshot = nullptr)
    {
        BringToFront(main_);
        press();
        const HWND box = run_.WaitForBox(main_);
        if (!report_.Check(box != nullptr, label + ": a message box owned by the window appears"))
            return;
        report_.Check(!::IsWindowEnabled(main_), label + ": the window is disabled while the box is up");
        BoxContents contents;
        WaitUntil([&] { return !(contents = ReadBox(box)).buttons.empty() && !contents.texts.empty(); }, 3000);
        report_.Check(HasText(contents, [](const std::string& text) { return text == kSortedText; }),
                      label + ": the box says \"Array is sorted.\" " + Quoted(contents.texts));
        if (fullCheck) {
            CheckBoxAccessibility(box);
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
        const bool gone = WaitUntil([&] { return !::IsWindow(box) || !::IsWindowVisible(box); });
        report_.Check(gone && WaitUntil([this] { return ::IsWindowEnabled(main_) != 0; }),
                      label + ": " + Name(how) + " dismisses the box and the window is enabled again");
    }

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

    // Tab round the ring and back, then Sort array by Space and by Enter
    // with the box dismissed by each key that can; no mouse at all.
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
                                     kCaptions[step.focus] + "\"");
            // The focused button alone looks like the default, as in a
            // dialog; its subclass sets that as the focus arrives.
            const bool defaultFollows = WaitUntil(
                [&] {
                    for (int i = 0; i < 3; ++i) {
                        const bool isDefault = (StyleOf(buttons_[i]) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
                        if (isDefault != (i == step.focus))
                            return false;
                    }
                    return true;
                },
                3000);
            report_.Check(defaultFollows, "  and only that button is drawn as the default");
            // A screen reader follows the focus through the buttons' state.
            bool focusedState = true;
            for (int i = 0; i < 3; ++i) {
                const bool focused = (AccessibleOf(buttons_[i]).state & STATE_SYSTEM_FOCUSED) != 0;
                focusedState = focusedState && focused == (i == step.focus);
            }
            report_.Check(focusedState, "  and only that button's accessible state is focused");
        }

        struct BoxCase {
            const char* name;
            WORD press;
            Dismiss how;
        };
        const BoxCase cases[] = {
            {"Space on the focused Sort array", VK_SPACE, Dismiss::Enter},
            {"Enter on the focused Sort array", VK_RETURN, Dismiss::Space},
            {"Space again on the focused Sort array", VK_SPACE, Dismiss::Escape},
        };
        for (const BoxCase& box : cases) {
            SortArrayOnce(
                box.name, [&box] { PressKey(box.press); }, box.how);
            report_.Check(WaitUntil([this] { return FocusIn(main_) == buttons_[kSortArray]; }, 3000),
                          "  then the focus is back on Sort array, for the keyboard to go on");
        }
    }

    // Anchored top and right: at each size the buttons keep their distance
    // to the right edge, their top and their size.
    void Resize()
    {
        RECT frame;
        ::GetWindowRect(main_, &frame);
        const int extraWidth = (frame.right - frame.left) - layout_.client.cx;
        const int extraHeight = (frame.bottom - frame.top) - layout_.client.cy;
        for (const ResizeStep& step : layout_.resizes) {
            const SIZE size = step.client;
            ::SetWindowPos(main_, nullptr, 0, 0, size.cx + extraWidth, size.cy + extraHeight,
                           SWP_NOMOVE | SWP_NOZORDER);
            const std::string name = SizeName(size);
            SIZE client{};
            const bool resized = WaitUntil([&] {
                client = ClientSizeOf(main_);
                return client.cx == size.cx && client.cy == size.cy;
            });
            if (!report_.Check(resized, "the client area resizes to " + name + " (" + SizeName(client) + ")"))
                continue;
            for (int i = 0; i < 3; ++i) {
                const RECT& base = layout_.buttons[i];
                const int shift = size.cx - layout_.client.cx;
                const RECT expected{base.left + shift, base.top, base.right + shift, base.bottom};
                RECT bounds{};
                const bool placed = WaitUntil(
                    [&] {
                        bounds = BoundsIn(buttons_[i], main_);
                        return std::abs(bounds.left - expected.left) <= step.slack &&
                               std::abs(bounds.right - expected.right) <= step.slack && bounds.top == expected.top &&
                               bounds.bottom == expected.bottom;
                    },
                    3000);
                report_.Check(placed, std::string("  at ") + name + " \"" + kCaptions[i] + "\" is at " +
                                          Describe(bounds) + ", expected " + Describe(expected) +
                                          (step.slack ? " within " + std::to_string(step.slack) + " px" : ""));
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
    const Layout& layout_;
    HWND main_ = nullptr;
    HWND buttons_[3]{};
};

void BadFormRun(Report& report, const std::string& program)
{
    Run run(program);
    if (!report.Check(run.Started(), "broken form: SortDemo_badform.exe starts"))
        return;
    const HWND box = run.WaitForBox(nullptr);
    if (!report.Check(box != nullptr, "broken form: an error box appears"))
        return;
    BoxContents contents;
    WaitUntil([&] { return !(contents = ReadBox(box)).buttons.empty() && !contents.texts.empty(); }, 3000);
    report.Check(contents.title == "SortDemo",
                 "broken form: the box's title is \"SortDemo\" (\"" + contents.title + "\")");
    report.Check(HasText(contents,
                         [](const std::string& text) {
                             return text.find("line 4") != std::string::npos &&
                                    text.find("unterminated string") != std::string::npos;
                         }),
                 "broken form: the box names line 4 and the fault " + Quoted(contents.texts));
    report.Check(contents.icon, "broken form: the box shows the error icon");
    report.Check(contents.buttons == std::vector<std::string>{"OK"},
                 "broken form: the box has one button, OK " + Quoted(contents.buttons));
    report.Check(run.Running(), "broken form: the program waits while its error box is up");
    ::Sleep(300);
    report.Note(std::string(SaveScreenshot("error.bmp") ? "saved " : "could not save ") + "error.bmp");
    DismissBox(box, Dismiss::Enter);
    const long code = run.WaitForExit();
    report.Check(code == 1, "broken form: after the box the program exits with code 1 (" + std::to_string(code) + ")");
}

// Every check, at the resolution the form is designed at.
void DesignResolutionRuns(Report& report, const std::string& program, const Layout& layout)
{
    {
        MainRun main(report, program, layout);
        if (main.Start("run 1")) {
            main.CheckWindow();
            main.CheckInitialFocus();
            main.CheckTextScale();
            main.CheckAccessibility();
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
    const auto focusMovesTo = [](MainRun& run, int button) {
        return WaitUntil([&] { return FocusIn(run.Window()) == run.Button(button); }, 3000);
    };
    const Ending endings[] = {
        {"a click on OK", [](MainRun& run) { Click(run.Button(kOk)); }},
        {"Enter on the first-focused OK", [](MainRun&) { PressKey(VK_RETURN); }},
        {"Tab to Cancel, then Space",
         [&focusMovesTo](MainRun& run) {
             focusMovesTo(run, kOk);
             PressKey(VK_TAB);
             focusMovesTo(run, kCancel);
             PressKey(VK_SPACE);
         }},
        {"the title bar's close (WM_SYSCOMMAND SC_CLOSE)",
         [](MainRun& run) { ::PostMessageA(run.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    int n = 1;
    for (const Ending& ending : endings) {
        const std::string label = "run " + std::to_string(++n);
        MainRun main(report, program, layout);
        if (main.Start(label))
            main.End(label + ": " + ending.name, ending.end);
    }

    BadFormRun(report, BesideThisProgram("SortDemo_badform.exe"));
}

// Size, placement and text at a higher resolution, where every one of them
// must scale.
void ScaledRun(Report& report, const std::string& program, const Layout& layout)
{
    const std::string label = "at " + std::to_string(layout.dpi) + " dpi";
    const std::string suffix = "-" + std::to_string(layout.dpi) + "dpi.bmp";
    MainRun main(report, program, layout);
    if (!main.Start(label))
        return;
    main.CheckWindow();
    main.CheckTextScale();
    main.Screenshot(("window" + suffix).c_str());
    main.SortArrayOnce(
        label + ", a click on Sort array", [&main] { Click(main.Button(kSortArray)); }, Dismiss::Escape, false,
        ("box" + suffix).c_str());
    main.Resize();
    main.End(label + ": a click on Cancel", [](MainRun& run) { Click(run.Button(kCancel)); });
}

} // namespace

int main(int argc, char** argv)
{
    // Sizes in device pixels, as the program itself sees them.
    ::SetProcessDPIAware();
    int dpi = 96;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dpi") == 0)
            dpi = std::atoi(argv[i + 1]);
    }
    const Layout* layout = nullptr;
    for (const Layout& candidate : kLayouts) {
        if (candidate.dpi == dpi)
            layout = &candidate;
    }
    if (!layout) {
        std::fprintf(stderr, "usage: sortdemo_driver [--dpi 96|144]\n");
        return 2;
    }
    // For the accessibility API.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    Report report;
    const std::string program = BesideThisProgram("SortDemo.exe");
    const int systemDpi = SystemDpi();
    if (report.Check(systemDpi == dpi, "the screen is set to " + std::to_string(dpi) + " pixels per inch (" +
                                           std::to_string(systemDpi) + ")")) {
        if (dpi == 96)
            DesignResolutionRuns(report, program, *layout);
        else
            ScaledRun(report, program, *layout);
    }

    ::CoUninitialize();
    return report.Finish();
}
