#pragma once

// What the Win32 tests read back from a window through user32: its text,
// its class, its client area, a child's rectangle and its children. The
// back end's tests, the resolution tests and the conformance driver all
// look at the real windows the same way.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace win32_windows {

inline std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

inline std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

// The client area's size in device pixels.
inline SIZE ClientSizeOf(HWND window)
{
    RECT client;
    ::GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// The child's rectangle in its parent's client coordinates, in device pixels.
inline RECT BoundsIn(HWND child, HWND parent)
{
    RECT bounds;
    ::GetWindowRect(child, &bounds);
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

// The window's children in the order the system keeps them, top first.
inline std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

} // namespace win32_windows
