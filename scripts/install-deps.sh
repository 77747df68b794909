#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing, and
# (for everything) prepares the private 32-bit wine in build/wine32 that runs
# the 32-bit Windows program (scripts/lib/wine32-prepare.sh: nothing of it
# is installed machine-wide).
# Idempotent: a second run installs nothing and makes no network call.
#   install-deps.sh         everything: all builds and all tests
#   install-deps.sh linux   what building and running the Linux program takes
#   install-deps.sh web     what building the web page and testing it in a browser takes
#   install-deps.sh bench   what scripts/bench.sh takes; the Windows side's
#                           packages too when they can be had (it is skipped
#                           without them)
set -euo pipefail

build=(cmake g++ ninja-build pkg-config)
# the Linux back end: X11 and Wayland, and Wine's Tahoma for the form's font
qt=(qt6-base-dev qt6-base-private-dev libxcb1-dev libwayland-dev wayland-protocols qt6-wayland
  fonts-dejavu-core fonts-wine)
# tests: unit, and a real X server driven by XTest through libxdo
x_tests=(libgtest-dev xvfb xauth x11-utils xdotool libx11-dev libxdo-dev openbox imagemagick)
# tests: a headless Wayland compositor with virtual input, its IPC's JSON and screenshots
wayland_tests=(sway wtype grim nlohmann-json3-dev)
# tests: the screen readers' bus and library
a11y_tests=(dbus-daemon dbus-bin at-spi2-core libatspi2.0-dev)
# sanitizer build, the fuzzer and memcheck
sanitizers=(clang libclang-rt-14-dev valgrind)
# the Debian package and its checks
debian_package=(dpkg-dev lintian desktop-file-utils appstream zip)
# Windows builds, their checks and their runs
windows=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 wine64 python3-pefile msitools wixl python3-olefile)
# the benchmarks: Google Benchmark, callgrind, sway for the start-up on
# Wayland; wine and the compiler of the bare Win32 program for the Windows side
bench=(libbenchmark-dev valgrind sway nlohmann-json3-dev)
bench_windows=(wine64 g++-mingw-w64-x86-64 g++-mingw-w64-i686)
# the web page (emscripten) and its tests in headless chromium
web=(cmake ninja-build emscripten chromium fonts-dejavu-core)

optional=()
case "${1:-all}" in
  all)
    packages=("${build[@]}" "${qt[@]}" "${x_tests[@]}" "${wayland_tests[@]}" "${a11y_tests[@]}" "${sanitizers[@]}"
      "${debian_package[@]}" "${windows[@]}" "${web[@]}")
    ;;
  linux) packages=("${build[@]}" "${qt[@]}" "${x_tests[@]}") ;;
  web) packages=("${web[@]}") ;;
  bench)
    packages=("${build[@]}" "${qt[@]}" "${x_tests[@]}" "${bench[@]}")
    optional=("${bench_windows[@]}")
    ;;
  *)
    echo "usage: $0 [all|linux|bench|web]" >&2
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
mapfile -t needed < <(missing "${packages[@]}")
mapfile -t wanted < <(missing "${optional[@]}")
if [ ${#needed[@]} -ne 0 ] || [ ${#wanted[@]} -ne 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=sudo
  else
    sudo_cmd=
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  # Without --no-install-recommends, chromium and emscripten would pull in
  # unrelated upgrades of the system.
  if [ ${#needed[@]} -ne 0 ]; then
    echo "Installing: ${needed[*]}"
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${needed[@]}"
  fi
  if [ ${#wanted[@]} -ne 0 ]; then
    echo "Installing if it can be had: ${wanted[*]}"
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${wanted[@]}" ||
      echo "Could not install ${wanted[*]}; going on without them."
  fi
fi

if [ "${1:-all}" = all ]; then
  bash "$(dirname "$0")/lib/wine32-prepare.sh"
fi
