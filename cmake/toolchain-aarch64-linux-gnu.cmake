# Cross-building the Linux program for arm64 (aarch64) on an amd64 Debian
# machine whose dpkg has arm64 as a foreign architecture (the arm64 lane's
# build root: scripts/test-arm64.sh): Debian's g++-aarch64-linux-gnu, the
# arm64 libraries in /usr/lib/aarch64-linux-gnu, and Qt's host tools (moc,
# rcc, uic) from the build machine's own Qt packages through QT_HOST_PATH.
# ctest runs every test program under qemu's user-mode emulator; the
# programs the tests start themselves reach it through binfmt_misc, which
# the lane registers.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${triple})

# Debian's multiarch layout: the arm64 libraries and headers share / with
# the build machine's, under their own triple; find_* looks under / for them
# and runs the build machine's programs.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the arm64 .pc files alone (and the architecture-free ones).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${triple}/pkgconfig:/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})

# Qt's tools for the build machine: its Qt6CoreTools, Qt6WidgetsTools...
# packages in the build machine's own multiarch folder.
execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH OUTPUT_VARIABLE build_multiarch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${build_multiarch}/cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)

# CPack's Debian package is for the target, not the build machine.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
