#pragma once

// What every end-to-end test program's main() does around its own set-up:
// leak checking left to the program under test, GoogleTest's options, the
// one argument, and a failed set-up reported in one line.

#include <filesystem>
#include <functional>
#include <string>

namespace e2e {

// Where a test program's output goes: its screenshots and logs, made.
struct OutputFolders {
    explicit OutputFolders(const std::filesystem::path& root);

    std::filesystem::path screenshots;
    std::filesystem::path logs;
};

// usage: PROGRAM [GoogleTest options] PATH-TO-SORTDEMO
// Calls `run` with the program's absolute path and returns what it does,
// which is RUN_ALL_TESTS()'s result once its set-up has worked. A wrong
// command line exits with 2; an exception out of `run`, with 1.
int RunEndToEnd(int argc, char** argv, const std::function<int(const std::string& sortdemo)>& run);

} // namespace e2e
