#pragma once

#include <filesystem>
#include <string>

namespace e2e {

class XSession;

// What main() sets up once for every test of the run.
struct TestContext {
    XSession* session = nullptr;
    std::string sortdemo;              // the program under test
    std::filesystem::path screenshots; // where the tests leave pictures of the screen
};

const TestContext& Context();

} // namespace e2e
