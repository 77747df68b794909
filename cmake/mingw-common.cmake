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

# Address-space layout randomization (which needs the relocation table) and
# no-execute data, said outright rather than left to the linker's defaults,
# which older binutils did not have; 64-bit programs also take the whole
# 64-bit range for the randomization.
set(sortdemo_hardening "-Wl,--dynamicbase -Wl,--nxcompat -Wl,--enable-reloc-section")
if(SORTDEMO_MINGW_TRIPLE MATCHES "^x86_64-")
  string(APPEND sortdemo_hardening " -Wl,--high-entropy-va")
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ ${sortdemo_hardening}")
