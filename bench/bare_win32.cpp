// The least a Win32 program can be and still look like ours: one window
// with a 714 x 614 client area, our title and one button that shows a
// message box. Runs under wine beside the Windows build of the program.
//
// Built twice: plain, and like ours (BARE_LIKE_OURS), the fair reference
// for ours: the same work as ours in the same calls, without the component
// layer. It carries bare_win32.rc's manifest and version resource,
// initializes the common controls as ours does, and has ours' three buttons
// with the form's font (Tahoma, height -11 at the benchmark screen's 96
// dpi) created once and set on each.
//
// With the argument "--hold-desktop" it shows nothing and waits: the window
// benchmark keeps one running so that wine's desktop stays up between runs,
// as a Windows session's shell does. Without it, wine closes the desktop
// once the last program ends and whichever program starts next waits for it
// to start again.
#include <windows.h>

#include <commctrl.h>

#include <cstring>

namespace {

constexpr int kSortArrayId = 1;
#ifdef BARE_LIKE_OURS
constexpr int kOkId = 2;
constexpr int kCancelId = 3;

struct Button {
    const char* caption;
    int id;
    int left, top, width, height;
};
// Where the form description puts them, in creation and tab order.
constexpr Button kButtons[] = {
    {"OK", kOkId, 631, 8, 75, 25},
    {"Cancel", kCancelId, 631, 39, 75, 25},
    {"Sort array", kSortArrayId, 529, 129, 177, 25},
};
#endif

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kSortArrayId && HIWORD(wParam) == BN_CLICKED) {
            MessageBoxA(window, "Array is sorted.", "", MB_OK);
            return 0;
        }
#ifdef BARE_LIKE_OURS
        if ((LOWORD(wParam) == kOkId || LOWORD(wParam) == kCancelId) && HIWORD(wParam) == BN_CLICKED) {
            DestroyWindow(window);
            return 0;
        }
#endif
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    MSG message;
    if (std::strcmp(commandLine, "--hold-desktop") == 0) {
        GetDesktopWindow();
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            DispatchMessageA(&message);
        return 0;
    }

#ifdef BARE_LIKE_OURS
    // The manifest's version-6 controls draw in the system's visual style
    // once initialized.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    if (!InitCommonControlsEx(&controls))
        return 1;
#endif
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "BareWindow";
    if (!RegisterClassA(&windowClass))
        return 1;

    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT frame = {0, 0, 714, 614};
    AdjustWindowRect(&frame, style, FALSE);
    HWND window =
        CreateWindowA("BareWindow", "FormMain. Vashtel", style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
#ifdef BARE_LIKE_OURS
    // Freed by the system when the process ends, as the window is.
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
    if (!font)
        return 1;
    for (const Button& b : kButtons) {
        HWND button = CreateWindowA("BUTTON", b.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b.left,
                                    b.top, b.width, b.height, window,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), instance, nullptr);
        if (!button)
            return 1;
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
#else
    CreateWindowA("BUTTON", "Sort array", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 529, 129, 177, 25, window,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSortArrayId)), instance, nullptr);
#endif
    ShowWindow(window, show);
    UpdateWindow(window);

    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
}
