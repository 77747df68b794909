#include "ui/entry/ProgramEntry.h"

#include <cstdlib>

// In the browser the message loop has returned to the page between events,
// and a main that returns after that leaves the runtime running; exit ends
// it, with the exit code that the page then reports.
int main()
{
    std::exit(ui::RunProgram());
}
