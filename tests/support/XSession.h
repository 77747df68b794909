#pragma once

#include "ChildProcess.h"
#include "Desktop.h"

#include <memory>
#include <optional>
#include <string>

namespace e2e {

// A private X server, with or without a window manager, for one run of the
// test program or the benchmarks.
//
// Xvfb picks a free display itself (-displayfd), so runs in parallel or
// beside a developer's own servers never collide. For the tests openbox
// manages it, because the behaviour under test is a desktop's: without a
// manager the keyboard focus follows the pointer, a new box is not given the
// focus, and nothing can deliver a "close" from the title bar or Alt+F4. Its
// configuration is ours, so the machine's own openbox settings change
// nothing. The benchmarks time maps without one (see WindowWatcher).
class XSession {
public:
    // With openbox, configured by `openboxConfig`. Throws std::runtime_error
    // if the server or the manager does not come up.
    XSession(const std::string& logDirectory, const std::string& openboxConfig);
    // The bare server, no window manager. Throws std::runtime_error if the
    // server does not come up.
    explicit XSession(const std::string& logDirectory);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    const std::string& DisplayName() const { return desktop_->DisplayName(); }
    Desktop& Screen() { return *desktop_; }

private:
    std::optional<ChildProcess> server_;
    std::unique_ptr<Desktop> desktop_;
    std::optional<ChildProcess> windowManager_;
};

} // namespace e2e
