#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The parsed text of a form description:
//
//   object FormAbout: TFormAbout
//     Caption = 'About'
//     Font.Height = -11
//     object btnClose: TButton
//       Anchors = [akTop, akRight]
//       OnClick = btnCloseClick
//     end
//   end
//
// Parsing builds this tree only; turning it into components is the loader's.
struct FormValue {
    enum class Kind { Integer, String, Identifier, Set };

    Kind kind = Kind::Integer;
    std::int32_t integer = 0;
    std::string text;               // String and Identifier
    std::vector<std::string> items; // Set
    int line = 0;
};

struct FormProperty {
    std::string name; // may be dotted: Font.Height
    FormValue value;
    int line = 0;
};

struct FormObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;
};

inline constexpr int kMaxFormNesting = 16;

// The exception for a fault at `line` of a form description.
[[noreturn]] void ThrowFormError(int line, const std::string& what);

} // namespace ui
