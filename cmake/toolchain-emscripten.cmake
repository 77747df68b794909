# Debian's emscripten. Its JavaScript optimiser, run when linking, loads
# Debian's node modules (acorn), which a node from elsewhere does not look for.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
