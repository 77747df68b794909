#pragma once

#include "ui/forms/FormTree.h"

#include <string_view>

namespace ui {

// Parses a whole form description into its tree. Throws Exception naming
// the line on any malformed input.
FormObject ParseFormDescription(std::string_view text);

} // namespace ui
