// Starts SortDemo.exe (and its broken-form twin) from this program's own
// folder and works it through user32 the way a person would: finds the
// window, reads its layout, clicks, types, resizes and ends it, and reads it
// as a screen reader does, through the accessibility API. Prints each check
// and the totals; exits 1 if any check failed. Screenshots go to the current
// folder as .bmp files.
//
// Usage: sortdemo_driver [--dpi 96|144]
//   The screen resolution the system is set to; it picks the layout to
//   expect. At 96 every check runs; at 144 those of size and placement.

#include "tests/e2e/windows/MainWindowChecks.h"
#include "tests/e2e/windows/WindowsDesktop.h"
#include "tests/support/Report.h"

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace driver;

int main(int argc, char** argv)
{
    // Sizes in device pixels, as the program itself sees them.
    ::SetProcessDPIAware();
    int dpi = 96;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dpi") == 0)
            dpi = std::atoi(argv[i + 1]);
    }
    const Layout* layout = nullptr;
    for (const Layout& candidate : kLayouts) {
        if (candidate.dpi == dpi)
            layout = &candidate;
    }
    if (!layout) {
        std::fprintf(stderr, "usage: sortdemo_driver [--dpi 96|144]\n");
        return 2;
    }
    // For the accessibility API.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    Report report;
    const std::string program = BesideThisProgram("SortDemo.exe");
    const int systemDpi = SystemDpi();
    if (report.Check(systemDpi == dpi, "the screen is set to " + std::to_string(dpi) + " pixels per inch (" +
                                           std::to_string(systemDpi) + ")")) {
        if (dpi == 96)
            DesignResolutionRuns(report, program, *layout);
        else
            ScaledRun(report, program, *layout);
    }

    ::CoUninitialize();
    return report.Finish();
}
