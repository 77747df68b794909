#pragma once

#include "tests/e2e/windows/WindowsDesktop.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace driver {

// One run of a program; ended by force if a check left it running.
class Run {
public:
    explicit Run(const std::string& path)
    {
        // Tried again after a failure: under load, wine's start of a new
        // process can fail once before the program's own code has run.
        for (int attempt = 0; attempt < 3 && !started_; ++attempt) {
            if (attempt > 0)
                ::Sleep(500);
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            std::string commandLine = "\"" + path + "\"";
            started_ = ::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process_) != 0;
            if (!started_)
                errors_.push_back(::GetLastError());
        }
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
    // Why each failed attempt to start it failed.
    const std::vector<DWORD>& Errors() const { return errors_; }
    bool Running() const { return started_ && ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

    HWND WaitForWindow(const char* className) const
    {
        HWND found = nullptr;
        WaitUntil([&] { return (found = FindTopWindow(process_.dwProcessId, className)) != nullptr; });
        return found;
    }

    // The message box owned by `owner` (any owner if null); `look` is
    // called at every look for it.
    HWND WaitForBox(HWND owner, DWORD timeoutMs = kTimeoutMs, const std::function<void()>& look = {}) const
    {
        HWND found = nullptr;
        WaitUntil(
            [&] {
                if (look)
                    look();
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
    std::vector<DWORD> errors_;
};

} // namespace driver
