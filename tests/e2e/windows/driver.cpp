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
// Usage: sortdemo_driver --installed EXE --shortcut LNK [--run yes]
//   SortDemo as its installer left it: the shortcut LNK opens EXE, with its
//   icon; with --run yes, EXE passes the main window's checks (at 96 dpi).

#include "tests/e2e/windows/MainWindowChecks.h"
#include "tests/e2e/windows/WindowsDesktop.h"
#include "tests/support/Report.h"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace driver;

namespace {

bool SamePath(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

// Read through the shell, as the Start menu reads it.
void CheckShortcut(Report& report, const std::string& shortcut, const std::string& program)
{
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    if (!report.Check(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                                   reinterpret_cast<void**>(&link))),
                      "the shell makes a shell link"))
        return;
    std::wstring wide(shortcut.begin(), shortcut.end());
    if (report.Check(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                         SUCCEEDED(file->Load(wide.c_str(), STGM_READ)),
                     "the shortcut " + shortcut + " loads")) {
        char target[MAX_PATH] = "";
        link->GetPath(target, MAX_PATH, nullptr, 0);
        report.Check(SamePath(target, program), std::string("the shortcut opens ") + program + " (" + target + ")");
        char folder[MAX_PATH] = "";
        link->GetWorkingDirectory(folder, MAX_PATH);
        std::string expected = program.substr(0, program.find_last_of('\\'));
        report.Check(SamePath(folder, expected) || SamePath(folder, expected + "\\"),
                     std::string("the shortcut starts it in its folder (") + folder + ")");
        char icon[MAX_PATH] = "";
        int index = -1;
        link->GetIconLocation(icon, MAX_PATH, &index);
        report.Check(icon[0] && index >= 0 &&
                         ::ExtractIconExA(icon, -1, nullptr, nullptr, 0) > static_cast<UINT>(index) &&
                         ::GetFileAttributesA(icon) != INVALID_FILE_ATTRIBUTES,
                     std::string("the shortcut's icon is there (") + icon + ", " + std::to_string(index) + ")");
        file->Release();
    }
    link->Release();
}

} // namespace

int main(int argc, char** argv)
{
    // Sizes in device pixels, as the program itself sees them.
    ::SetProcessDPIAware();
    int dpi = 96;
    std::string installed;
    std::string shortcut;
    bool runInstalled = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--dpi") == 0)
            dpi = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--installed") == 0)
            installed = argv[i + 1];
        else if (std::strcmp(argv[i], "--shortcut") == 0)
            shortcut = argv[i + 1];
        else if (std::strcmp(argv[i], "--run") == 0)
            runInstalled = std::strcmp(argv[i + 1], "yes") == 0;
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
    if (!installed.empty()) {
        CheckShortcut(report, shortcut, installed);
        if (runInstalled)
            InstalledProgramRun(report, installed, *layout);
        ::CoUninitialize();
        return report.Finish();
    }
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
