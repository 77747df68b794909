# cmake -DINPUT=<description> -DOUTPUT=<source> -DCLASS_NAME=<class> -P EmbedFormDescription.cmake
# Writes a C++ source that holds the description's bytes and registers them
# as <class>'s form description when the program starts.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen to a line (CMake's expressions have no counted repeats).
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.
#include \"ui/backend/web/WebFormResource.h\"

namespace {

// One byte more, so that an empty description is no empty array.
const unsigned char kDescription[${size} + 1] = {
    ${bytes}
};
const ui::web::FormResource kRegistration(\"${CLASS_NAME}\", kDescription, ${size});

} // namespace
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
