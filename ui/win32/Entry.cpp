#include "ui/Entry.h"
#include "WindowsHeaders.h"
#include "ui/Application.h"

// The program reads none of its arguments.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    int exitCode;
    {
        ui::TApplication application;
        exitCode = ProgramMain();
    }
    return exitCode;
}
