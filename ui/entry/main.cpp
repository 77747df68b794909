#include "ui/entry/ProgramEntry.h"

// The program reads none of its arguments.
int main()
{
    return ui::RunProgram();
}
