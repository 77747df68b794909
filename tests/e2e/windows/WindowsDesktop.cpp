/*
 * Drives and observes another program's windows from outside, with plain Win32 calls and
 * synthesized input. Finding and reading work on window handles, while PressKey and Click feed the
 * system's input stream, so keys reach whatever has the focus: call BringToFront before PressKey.
 * State on the other side changes in its own time, which is why the waits poll a condition instead
 * of trusting one look. Screen pixels all come through CaptureScreen, used both to measure text
 * and to save a screenshot, and an empty result from it means failure.
 */
#include "tests/e2e/windows/WindowsDesktop.h"

#include <oleacc.h>

#include <cstdio>
#include <cstring>

namespace driver {

// The condition is tested before the clock, so it gets at least one look even with a timeout of 0,
// and one more after the last sleep.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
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

// Succeeds only when every look over holdMs finds the condition true; one false look starts the
// count again. With holdMs 300, true at 1000, false at 1100 and true again from 1125, it returns
// at the first look from 1425 on. A `since` of 0 means the condition is not holding now.
bool WaitUntilSteady(const std::function<bool()>& condition, DWORD holdMs, DWORD timeoutMs)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    ULONGLONG since = 0;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        if (!condition())
            since = 0;
        else if (since == 0)
            since = now;
        else if (now - since >= holdMs)
            return true;
        if (now >= end)
            return false;
        ::Sleep(25);
    }
}

std::string TextOf(HWND window)
{
    char text[512];
    // The returned length leaves out the terminator. Text over 511 characters is cut to fit, and a
    // failure gives 0, hence an empty string.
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

std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<HWND> children;
    // Direct children only, from the top of the z order down.
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

RECT BoundsIn(HWND child, HWND parent)
{
    // The rectangle is mapped as two points, its corners. With the parent's client area starting
    // at (100,200) on the screen, a child at (110,220) comes out at (10,20).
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

int SystemDpi()
{
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

namespace {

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
    // Returning TRUE goes on to the next window; FALSE below ends the enumeration at the first
    // match. A null className accepts any class.
    if (owner != query.processId || !::IsWindowVisible(window))
        return TRUE;
    if (query.className && ClassOf(window) != query.className)
        return TRUE;
    query.found = window;
    return FALSE;
}

} // namespace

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
    // GetFocus would tell only of the calling thread's own queue, so the thread that owns the
    // window is asked about. The result is also null when nothing there has the focus.
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

namespace {

std::string Named(HWND window)
{
    if (!window)
        return "none";
    char handle[32];
    std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(window));
    return std::string(handle) + " " + ClassOf(window) + " \"" + TextOf(window) + "\"";
}

} // namespace

bool BringToFront(HWND window)
{
    // Without a virtual desktop wine follows the X focus: a late focus-out
    // from the window manager (after a box closes, say) makes the desktop
    // the foreground for a moment, and a key sent then goes to the desktop.
    // So the window must have stayed in front for a while, not only be so.
    return WaitUntilSteady(
        [window] {
            if (::GetForegroundWindow() == window)
                return true;
            ::SetForegroundWindow(window);
            // False even after the request, so only a later look that finds the window in front
            // counts towards the hold.
            return false;
        },
        kSettleMs, 5000);
}

void ForegroundLog::Look()
{
    // Only a difference from the last look is recorded, so a change that comes and goes between
    // two looks leaves no trace.
    const HWND now = ::GetForegroundWindow();
    if (now == last_)
        return;
    char when[32];
    std::snprintf(when, sizeof when, "+%llu ms ", static_cast<unsigned long long>(::GetTickCount64() - start_));
    changes_ += (changes_.empty() ? "" : ", ") + std::string(when) + Named(now);
    last_ = now;
}

std::string DescribeDesktop(HWND window)
{
    RECT frame{};
    ::GetWindowRect(window, &frame);
    // The high bit says the key is down now. The asynchronous state is read because this thread's
    // own key state follows only the messages it takes from its queue.
    const bool shiftDown = (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    return "foreground " + Named(::GetForegroundWindow()) + "; window " + Named(window) +
           (::IsIconic(window) ? ", minimised" : "") + (::IsWindowVisible(window) ? "" : ", hidden") +
           (::IsWindowEnabled(window) ? "" : ", disabled") + ", frame " + Describe(frame) + "; focus " +
           Named(FocusIn(window)) + "; Shift " + (shiftDown ? "down" : "up");
}

void PressKey(WORD key, bool shift)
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
    // Shift goes down first and up last, around the key. All events go in one SendInput call, so
    // no other input can slip in between them, and Shift is not left held.
    if (shift)
        add(VK_SHIFT, 0);
    add(key, 0);
    add(key, KEYEVENTF_KEYUP);
    if (shift)
        add(VK_SHIFT, KEYEVENTF_KEYUP);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Click(HWND window)
{
    // Aimed again while the window moves under the pointer: the X window
    // manager's answers to a resize can still be moving it.
    RECT bounds;
    ::GetWindowRect(window, &bounds);
    // At most 20 aims of 50 ms, about a second; after that the click is made even if the window is
    // still moving.
    for (int aim = 0; aim < 20; ++aim) {
        ::SetCursorPos((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        ::Sleep(50);
        RECT now;
        ::GetWindowRect(window, &now);
        if (::EqualRect(&now, &bounds))
            break;
        bounds = now;
    }
    // No coordinates are given, so both events land where the pointer was last put.
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

std::vector<DWORD> CaptureScreen(const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    // Kept so that the bitmap can be taken out of the DC again: GetDIBits requires a bitmap that
    // is not selected into one, and so does deleting it.
    const HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    ::SelectObject(memory, previous);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = -height; // top row first
    info.biPlanes = 1;
    // With 32 bits a pixel is one DWORD, 0x00RRGGBB, and rows need no padding, so pixel (x, y) is
    // at y * width + x.
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const int rows = ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
                                 reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    // A partial copy is dropped whole, so callers need only test for empty.
    if (rows != height)
        pixels.clear();
    return pixels;
}

// Height in pixels from the first row with a dark pixel to the last, both included, as shown on
// the screen. Whatever covers the window is measured in its place. 0 means no dark pixel, no room
// inside the inset or a failed capture.
int InkHeight(HWND window)
{
    // Leaves out the outermost pixels on each side, so that a dark edge is not taken for text.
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
            // Dark means the three channels average under 100: grey 64 sums to 192 and counts,
            // grey 128 sums to 384 and does not.
            if (sum < 3 * 100) {
                if (first < 0)
                    first = y;
                last = y;
                // One dark pixel settles the row.
                break;
            }
        }
    }
    // Rows 12 to 20 give 9; light rows between them count too.
    return first < 0 ? 0 : last - first + 1;
}

std::string Narrow(const wchar_t* text)
{
    // Length -1 makes the count include the terminator, so 1 is an empty text and 0 a failure;
    // both give an empty string.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    // Drops the terminator, which the conversion wrote as the last character.
    narrow.pop_back();
    return narrow;
}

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
    // A role may also come back as a string; only a numeric one is taken, otherwise the field
    // keeps its default. The variant is cleared after each use because the next call fills it
    // again.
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
    // -1 keeps a failed count apart from an object with no children.
    if (FAILED(object->get_accChildCount(&info.children)))
        info.children = -1;
    object->Release();
    return info;
}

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
    // Rounds the row up to a multiple of four: a width of 1366 needs 4098 bytes and gets 4100.
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(stride) * static_cast<DWORD>(height));
    for (int y = 0; y < height; ++y) {
        // The capture has its top row first and the file its bottom row, so row 0 goes to the last
        // place.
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
    // The pixels follow straight after the two headers, 14 + 40 = 54 bytes in.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(&file, sizeof file, 1, out) == 1 && std::fwrite(&info, sizeof info, 1, out) == 1 &&
                         std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
    // fclose comes first so that the file is closed even after a failed write; its own result
    // counts because buffered data may be written only then.
    return std::fclose(out) == 0 && written;
}

std::string BesideThisProgram(const char* name)
{
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    // The + 1 keeps the separator, so the name can be appended directly. With no separator, npos +
    // 1 wraps to 0 and the name is left alone.
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + name;
}

} // namespace driver
