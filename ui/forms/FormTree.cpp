/*
 * Puts the line number before the fault's text in one exception.
 */
#include "ui/forms/FormTree.h"

#include "ui/core/Exception.h"

namespace ui {

void ThrowFormError(int line, const std::string& what)
{
    throw Exception("Form description, line " + std::to_string(line) + ": " + what);
}

} // namespace ui
