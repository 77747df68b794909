/*
 * Runs ProgramMain inside a scope that destroys the application object before the exit code is
 * returned.
 */
#include "ui/entry/ProgramEntry.h"

#include "ui/core/Application.h"
#include "ui/forms/FormReader.h"

namespace ui {

int RunProgram()
{
    int exitCode = 0;
    {
        TApplication application;
        application.FormLoader = DescriptionLoader();
        exitCode = ProgramMain();
    }
    return exitCode;
}

} // namespace ui
