#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, and
# (for everything, and for the Windows lane) prepares the private 32-bit
# wine in build/wine32 that runs the 32-bit Windows program
# (scripts/lib/wine32-prepare.sh: nothing of it is installed machine-wide).
# Idempotent: a second run installs nothing and makes no network call.
# The same names serve Debian 12 and 13; where a release names a package by
# a version (the clang runtime), the name is read off the archive.
#   install-deps.sh         everything: all builds and all tests
#   install-deps.sh run     what building and running the Linux program takes,
#                           also with no display (scripts/run.sh)
#   install-deps.sh linux   the linux preset: the program and all its tests
#   install-deps.sh deb     what building the Debian package takes
#   install-deps.sh windows the Windows lane (scripts/test-windows.sh): the
#                           MinGW builds, wine64 and wine's Tahoma, a private
#                           X server for the runs, and the private 32-bit wine
#   install-deps.sh web     what building the web page and testing it in a browser takes
#   install-deps.sh bench   what scripts/bench.sh takes; the Windows side's
#                           packages too when they can be had (it is skipped
#                           without them)
#   install-deps.sh arm64   on amd64, what the arm64 lane (scripts/test-arm64.sh)
#                           takes on the machine itself: the user-mode
#                           emulator and what makes roots of its own; the
#                           machine's package architectures do not change
#   install-deps.sh arm64-cross
#                           in the arm64 lane's build root only (it adds arm64
#                           to dpkg's architectures, which it refuses to do
#                           outside a root of its own): the cross compiler, the
#                           arm64 libraries, and the test tools for the build's
#                           own architecture
# The machine's architecture picks what it can do (dpkg --print-architecture):
# on amd64, everything; elsewhere (arm64, say), wine runs no x86 Windows
# program and no arm64 lane is needed (the linux preset is arm64 itself), so
# "all" leaves out wine and the private 32-bit wine and the arm64 lane's
# emulator, and "windows" installs what builds the Windows programs alone.
set -euo pipefail

# python3 draws the icons at build time
build=(cmake g++ ninja-build pkg-config python3)
# the Linux back end: X11 and Wayland, and Wine's Tahoma for the form's font
qt=(qt6-base-dev qt6-base-private-dev libxcb1-dev libwayland-dev wayland-protocols qt6-wayland
  fonts-dejavu-core fonts-wine)
# run.sh with no display: a private X server, openbox's title bars, clicks
# and the screenshot (x11-utils: the probe window that shows openbox is up)
no_display=(xvfb xauth xdotool openbox imagemagick x11-utils)
# tests: unit, and a real X server driven by XTest through libxdo
x_tests=(libgtest-dev "${no_display[@]}" x11-utils libx11-dev libxdo-dev)
# tests: a headless Wayland compositor with virtual input, its IPC's JSON and screenshots
wayland_tests=(sway wtype grim nlohmann-json3-dev)
# tests: the screen readers' bus and library
a11y_tests=(dbus-daemon dbus-bin at-spi2-core libatspi2.0-dev)
# the static analysis and the format check (tests/lint: their settings are
# kept for Debian 12's versions, and skipped with another)
lint=(clang-tidy clang-format cppcheck)
# sanitizer build, the fuzzer and memcheck
# (clang's runtime, libclang-rt-<version>-dev, is added below)
sanitizers=(clang valgrind)
# the Debian package (CPack reads the libraries' dependencies through
# dpkg-shlibdeps, and tells executables by file) and its checks (devscripts
# for hardening-check, which reads the program's hardening back)
deb_build=(dpkg-dev file)
debian_package=("${deb_build[@]}" lintian devscripts desktop-file-utils appstream zip)
# Windows builds, their checks and their runs
windows=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 wine64 python3-pefile msitools wixl python3-olefile)
# their tests: the zip checks' refusals (zip), and the runs under wine:
# wine's Tahoma, a private X server with openbox, the screenshots cut down
# and compared
windows_tests=(zip fonts-wine xvfb xauth openbox imagemagick)
# the benchmarks: Google Benchmark, callgrind, sway for the start-up on
# Wayland; wine and the compiler of the bare Win32 program for the Windows side
bench=(libbenchmark-dev valgrind sway nlohmann-json3-dev)
bench_windows=(wine64 g++-mingw-w64-x86-64 g++-mingw-w64-i686)
# the fresh-root lane: minimal Debian roots made from the archive
fresh_roots=(mmdebstrap)
# the web page (emscripten) and its tests in headless chromium, served by
# nginx as the page is deployed (started by the tests, never as a service)
web=(cmake ninja-build g++ python3 emscripten chromium fonts-dejavu-core nginx)
# the arm64 lane on the machine: the emulator that runs arm64 programs
# (registered by the lane itself), mmdebstrap with arch-test for its roots, and a
# private X server where the installed program shows its window
arm64_lane=(qemu-user-static arch-test mmdebstrap file "${no_display[@]}")
# in the arm64 lane's build root: the cross compiler, Qt's host tools and their
# CMake files (moc, rcc, uic run on the build machine), the emulator for
# ctest, and what the tests run beside the program on the build machine's
# own architecture (X and Wayland servers, the bus, the package's checks);
# readelf reads arm64 files as well
arm64_cross_host=(cmake ninja-build pkg-config python3 g++ g++-aarch64-linux-gnu qt6-base-dev qt6-base-dev-tools
  libwayland-bin wayland-protocols nlohmann-json3-dev qemu-user-static xvfb xauth xdotool openbox imagemagick
  x11-utils sway wtype grim dbus-daemon dbus-bin at-spi2-core fonts-dejavu-core fonts-wine "${debian_package[@]}")
# ... and the arm64 libraries the program and its tests link with, and
# valgrind for arm64 (memcheck runs emulated, as the program does)
arm64_cross_target=(qt6-base-dev qt6-base-private-dev libxcb1-dev libwayland-dev qt6-wayland libgtest-dev
  libx11-dev libxdo-dev libatspi2.0-dev valgrind)

machine_arch=$(dpkg --print-architecture)
if [ "$machine_arch" != amd64 ]; then
  # No x86 code runs here: wine would install but start no Windows program.
  windows=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 python3-pefile msitools wixl python3-olefile)
  bench_windows=()
  arm64_lane=()
fi

optional=()
case "${1:-all}" in
  all)
    packages=("${build[@]}" "${qt[@]}" "${x_tests[@]}" "${wayland_tests[@]}" "${a11y_tests[@]}" "${sanitizers[@]}"
      "${debian_package[@]}" "${windows[@]}" "${web[@]}" "${fresh_roots[@]}" "${arm64_lane[@]}" "${lint[@]}")
    ;;
  run) packages=("${build[@]}" "${qt[@]}" "${no_display[@]}") ;;
  deb) packages=("${build[@]}" "${qt[@]}" "${deb_build[@]}") ;;
  linux)
    packages=("${build[@]}" "${qt[@]}" "${x_tests[@]}" "${wayland_tests[@]}" "${a11y_tests[@]}" valgrind
      "${debian_package[@]}" "${lint[@]}")
    ;;
  windows) packages=("${build[@]}" "${windows[@]}" "${windows_tests[@]}" "${lint[@]}") ;;
  web) packages=("${web[@]}") ;;
  bench)
    packages=("${build[@]}" "${qt[@]}" "${x_tests[@]}" "${bench[@]}")
    optional=("${bench_windows[@]}")
    ;;
  arm64)
    [ "$machine_arch" = amd64 ] || {
      echo "the arm64 lane cross-builds on amd64; on $machine_arch the linux preset is the native build" >&2
      exit 2
    }
    packages=("${arm64_lane[@]}")
    ;;
  arm64-cross)
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      if [ -z "${SORTDEMO_IN_FRESH_ROOT:-}" ]; then
        echo "install-deps.sh arm64-cross adds arm64 to dpkg's architectures: run it in a root of its own" >&2
        echo "(scripts/test-arm64.sh makes one), not on this machine" >&2
        exit 2
      fi
      dpkg --add-architecture arm64
    fi
    packages=("${arm64_cross_host[@]}" "${arm64_cross_target[@]/%/:arm64}")
    ;;
  *)
    echo "usage: $0 [all|run|linux|deb|windows|bench|web|arm64|arm64-cross]" >&2
    exit 2
    ;;
esac
# node and npm run the page's tests. A node installed from elsewhere (which
# satisfies emscripten's dependency) brings its own npm; Debian's node
# comes without one.
if [[ " ${packages[*]} " == *" emscripten "* ]] && ! command -v npm >/dev/null; then
  packages+=(npm)
fi

missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=sudo
else
  sudo_cmd=
fi
export DEBIAN_FRONTEND=noninteractive
updated=
# install_packages <"required"|"optional"> <package...>: those of them not installed;
# the package lists are read once, and only when something is missing. Waits
# for another apt to finish rather than failing.
install_packages() {
  local kind=$1 needed
  shift
  mapfile -t needed < <(missing "$@")
  [ ${#needed[@]} -ne 0 ] || return 0
  if [ -z "$updated" ]; then
    $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 update -qq
    updated=1
  fi
  if [ "$kind" = required ]; then
    echo "Installing: ${needed[*]}"
  else
    echo "Installing if it can be had: ${needed[*]}"
  fi
  # Without --no-install-recommends, chromium and emscripten would pull in
  # unrelated upgrades of the system. dpkg's account of every package goes
  # to a log, shown when something fails.
  local log status=0
  log=$(mktemp)
  $sudo_cmd apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${needed[@]}" \
    >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    tail -n 40 "$log" >&2
    if [ "$kind" = required ]; then
      rm -f "$log"
      exit $status
    fi
    echo "Could not install ${needed[*]}; going on without them."
  fi
  rm -f "$log"
}
install_packages required "${packages[@]}"
install_packages optional "${optional[@]}"
# clang's sanitizer and fuzzer runtime is named for clang's major version,
# which the release's clang depends on (clang-14 in Debian 12, clang-19 in 13).
if [[ " ${packages[*]} " == *" clang "* ]]; then
  clang_major=$(dpkg-query -W -f='${Depends}' clang | grep -o '\bclang-[0-9]\+' | head -1)
  [ -n "$clang_major" ] || {
    echo "cannot tell which clang the clang package is" >&2
    exit 1
  }
  install_packages required "libclang-rt-${clang_major#clang-}-dev"
fi

case "${1:-all}" in
  all | windows)
    if [ "$machine_arch" = amd64 ]; then
      bash "$(dirname "$0")/lib/wine32-prepare.sh"
    else
      echo "install-deps.sh: on $machine_arch no wine runs the Windows programs: no private 32-bit wine"
    fi
    ;;
esac
