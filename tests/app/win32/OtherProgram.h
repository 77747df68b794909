#pragma once

// Another program with a window on screen, for the checks that a box
// refuses another program's window as its owner: this program started
// again with an argument that makes it show a window until it is ended,
// which happens when this object goes.

#include <windows.h>

#include <string>

class OtherProgram {
public:
    // This program again, started with `argument`, which makes it show a
    // window until it is ended.
    explicit OtherProgram(const wchar_t* argument)
    {
        wchar_t path[MAX_PATH] = {};
        ::GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(path) + L"\" " + argument;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!::CreateProcessW(path, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process_))
            return;
        const ULONGLONG end = ::GetTickCount64() + 60000;
        while (!window_ && ::GetTickCount64() < end) {
            ::EnumWindows(&IsItsWindow, reinterpret_cast<LPARAM>(this));
            ::Sleep(50);
        }
    }
    ~OtherProgram()
    {
        if (!process_.hProcess)
            return;
        ::TerminateProcess(process_.hProcess, 0);
        ::WaitForSingleObject(process_.hProcess, 10000);
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    HWND Window() const { return window_; }

private:
    static BOOL CALLBACK IsItsWindow(HWND window, LPARAM self)
    {
        auto& other = *reinterpret_cast<OtherProgram*>(self);
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        if (process == other.process_.dwProcessId && ::IsWindowVisible(window)) {
            other.window_ = window;
            return FALSE;
        }
        return TRUE;
    }

    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};
