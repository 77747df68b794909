#include "UnitMain.h"

#include "ui/core/Application.h"
#include "ui/core/Exception.h"
#include "ui/entry/ProgramEntry.h"

using ui::Application;
using ui::Exception;

// Exits 1 when start-up fails: the error has been shown, and a failed
// start must not look like success to whoever started the program.
int ProgramMain()
{
    try {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(&FormMain);
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
        return 1;
    } catch (...) {
        try {
            throw Exception("");
        } catch (Exception& exception) {
            Application->ShowException(&exception);
            return 1;
        }
    }
    return 0;
}
