#pragma once

#include "tests/support/Report.h"

#include <string>

namespace driver {

// The program with a broken form description: an error box naming the
// line, then exit code 1.
void BadFormRun(Report& report, const std::string& program);

} // namespace driver
