#pragma once

#include <filesystem>
#include <string>

namespace e2e::wayland {

class SwaySession;

// What main() sets up once for every test of the run.
struct WaylandContext {
    SwaySession* session = nullptr;
    std::string sortdemo;              // the program under test
    std::string config;                // sway's configuration
    std::filesystem::path screenshots; // where the tests leave pictures of the screen
    std::filesystem::path logs;
};

const WaylandContext& Context();

} // namespace e2e::wayland
