#pragma once

#include <string>

namespace e2e {
class AccessibilityBus;
class XSession;
} // namespace e2e

namespace e2e::atspi {

// What main() sets up once for every test of the run.
struct AtspiContext {
    XSession* session = nullptr;
    AccessibilityBus* bus = nullptr;
    std::string sortdemo; // the program under test
};

extern AtspiContext context;

} // namespace e2e::atspi
