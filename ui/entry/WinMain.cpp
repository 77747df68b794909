#include "ui/entry/ProgramEntry.h"

#include <windows.h>

// The program reads none of its arguments.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return ui::RunProgram();
}
