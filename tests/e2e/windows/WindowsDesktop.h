#pragma once

// The driver's view of the Windows desktop through user32: windows, their
// text, class, style and place, the focus, the real mouse and keyboard, the
// screen's pixels and what the accessibility API tells a screen reader.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace driver {

constexpr DWORD kTimeoutMs = 20000;

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kTimeoutMs);

// Waits until `condition` has held for `holdMs` on end.
bool WaitUntilSteady(const std::function<bool()>& condition, DWORD holdMs, DWORD timeoutMs = kTimeoutMs);

std::string TextOf(HWND window);

std::string ClassOf(HWND window);

LONG StyleOf(HWND window);

// Children in z-order, which is also the dialog keys' tab order.
std::vector<HWND> ChildrenOf(HWND parent);

RECT BoundsIn(HWND child, HWND parent);

SIZE ClientSizeOf(HWND window);

std::string Describe(int left, int top, int width, int height);

std::string Describe(const RECT& r);

std::string SizeName(SIZE size);

// The resolution the system draws at, as a program aware of it sees it.
int SystemDpi();

// A visible top-level window of process `processId` of class `className`
// (any class if null).
HWND FindTopWindow(DWORD processId, const char* className);

HWND FocusIn(HWND window);

// How long the foreground must stay put before a key is sent to it.
constexpr DWORD kSettleMs = 250;

// Makes `window` the foreground and waits until it has stayed so for
// kSettleMs; false if that does not happen within 5 s.
bool BringToFront(HWND window);

// The foreground window's changes from its construction on, for a check
// that waited in vain to say where the keyboard went meanwhile.
class ForegroundLog {
public:
    ForegroundLog() : last_(::GetForegroundWindow()), start_(::GetTickCount64()) {}
    void Look();
    // "+N ms <window>, ..." or empty if the foreground never changed.
    const std::string& Changes() const { return changes_; }

private:
    HWND last_;
    ULONGLONG start_;
    std::string changes_;
};

// What decides where the keyboard goes, for a failed check to print: the
// foreground window, `window`'s state and frame, the focus in its thread,
// and whether a Shift key is down.
std::string DescribeDesktop(HWND window);

void PressKey(WORD key, bool shift = false);

// A left click in the middle of `window`, with the real mouse.
void Click(HWND window);

// The screen's pixels in `area`, 0x00RRGGBB, top row first; empty if the
// copy failed.
std::vector<DWORD> CaptureScreen(const RECT& area);

// The rows of `window`'s face, inside its border, that hold dark pixels:
// the height of its text as drawn on the screen.
int InkHeight(HWND window);

// What the accessibility API tells a screen reader about a window.
struct AccessibleInfo {
    bool found = false;
    long role = 0;
    std::string name;
    long state = 0;
    long children = 0;
};

std::string Narrow(const wchar_t* text);

// The client object of `window`, as a screen reader gets it: the window's
// own answer to WM_GETOBJECT, or oleacc's proxy for its class.
AccessibleInfo AccessibleOf(HWND window);

// The whole screen as a 24-bit .bmp file.
bool SaveScreenshot(const std::string& path);

std::string BesideThisProgram(const char* name);

} // namespace driver
