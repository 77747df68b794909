#pragma once

// The program's one failure type is the seam's, so that a back end can
// report a failure without including the component model.
#include "ui/seam/Exception.h"
