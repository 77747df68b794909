# 64-bit x86 Windows, with MinGW-w64 from Debian's g++-mingw-w64-x86-64.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(SORTDEMO_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
