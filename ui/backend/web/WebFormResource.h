#pragma once

// Form descriptions compiled into the program. The build turns each
// description file into a source that registers its text under the form's
// class name at start-up (sortdemo_add_form_description in CMakeLists.txt);
// LoadFormResource finds it there.

#include <cstddef>
#include <string_view>

namespace ui::web {

class FormResource {
public:
    FormResource(std::string_view className, const unsigned char* text, std::size_t size);
};

} // namespace ui::web
