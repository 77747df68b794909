#include "ui/Application.h"
#include "ui/Entry.h"

// The program reads none of its arguments.
int main()
{
    int exitCode;
    {
        ui::TApplication application;
        exitCode = ProgramMain();
    }
    return exitCode;
}
