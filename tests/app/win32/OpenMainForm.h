#pragma once

// The main form opened in process as the program's start-up opens it, for
// the Win32 back end's in-process checks. Include it before <windows.h>:
// the layer names some constants as <wingdi.h> does.

#include "app/UnitMain.h"
#include "ui/core/Application.h"
#include "ui/forms/FormReader.h"

inline void OpenMainForm(ui::TApplication& application)
{
    application.FormLoader = ui::DescriptionLoader();
    application.Initialize();
    application.MainFormOnTaskBar = true;
    application.CreateForm(&FormMain);
    FormMain->Show();
}
