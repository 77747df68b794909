#pragma once

// The program's start-up routine, defined by the program. The back end's
// platform entry point (main, WinMain) makes the application object, calls
// this with no arguments, frees the application object and exits with the
// value returned.
int ProgramMain();
