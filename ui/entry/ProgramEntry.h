#pragma once

// The program's start-up routine, which the program defines.
int ProgramMain();

namespace ui {

// Makes the application object, with the form-description reader as its
// form loader, calls ProgramMain, frees the application object and returns
// what ProgramMain returned. Each platform's entry point (main, WinMain) is
// this one call.
int RunProgram();

} // namespace ui
