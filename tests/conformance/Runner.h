#pragma once

#include "Driver.h"

namespace conformance {

// Runs the case table on `driver`'s back end, in this process: opens the
// layer's toolkit (the back end linked into the program), plays each case
// and prints one line per case ("case  back end  pass|FAIL|n/a") with the
// reasons of each failure. Call it once the platform is ready (its display
// or page). usage: PROGRAM [SUBSTRING]: only the cases whose name contains
// SUBSTRING. Returns 0 when no case failed, 1 otherwise, 2 when SUBSTRING
// names no case.
int RunConformance(Driver& driver, int argc, char** argv);

} // namespace conformance
