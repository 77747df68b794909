#pragma once

// Prints each check as "ok" or "FAIL" and counts them, for the Windows
// test programs that run under wine.

#include <cstdio>
#include <string>

class Report {
public:
    bool Check(bool ok, const std::string& what)
    {
        std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
        std::fflush(stdout);
        ++(ok ? passed_ : failed_);
        return ok;
    }
    void Note(const std::string& what)
    {
        std::printf("#    %s\n", what.c_str());
        std::fflush(stdout);
    }
    int Passed() const { return passed_; }
    int Failed() const { return failed_; }

    // The totals line; the exit code for the run.
    int Finish() const
    {
        std::printf("%d passed, %d failed\n", passed_, failed_);
        return failed_ == 0 ? 0 : 1;
    }

private:
    int passed_ = 0;
    int failed_ = 0;
};
