# Shared by the two MinGW-w64 toolchain files; the including file sets
# SORTDEMO_MINGW_TRIPLE first.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model's runtime links statically, so the program needs
# no DLL beyond those Windows itself carries.
set(CMAKE_CXX_COMPILER ${SORTDEMO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SORTDEMO_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SORTDEMO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
