#pragma once

#include "ChildProcess.h"
#include "TemporaryDirectory.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A private D-Bus session bus with the accessibility bus behind it, as a
// desktop session with a screen reader running has: dbus-daemon, and
// at-spi-bus-launcher with its own bus and registry, started by D-Bus
// activation. The screen reader's switch (org.a11y.Status) is on, so
// toolkits that start on this bus export their widgets.
//
// The services the bus starts are its children, not ours: this program
// becomes a subreaper, so that they come back to it to be ended with the
// session, pass or fail. Make it after the harness's other children (the
// X server) and end it before them: those it leaves alone.
class AccessibilityBus {
public:
    // Throws std::runtime_error if the bus does not come up.
    explicit AccessibilityBus(const std::string& logDirectory);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    const std::string& Address() const { return address_; }
    // DBUS_SESSION_BUS_ADDRESS and the session's private folders.
    std::vector<std::string> Variables() const;

private:
    TemporaryDirectory directory_; // first: removed last, whatever happens
    std::string address_;
    std::optional<ChildProcess> daemon_;
    std::vector<pid_t> others_; // our children from before
};

} // namespace e2e
