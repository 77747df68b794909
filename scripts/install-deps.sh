#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
# Idempotent: a second run installs nothing and makes no network call.
#   install-deps.sh         everything: both builds and all tests
#   install-deps.sh linux   what building and running the Linux program takes
set -euo pipefail

linux_packages=(
  cmake g++ ninja-build pkg-config qt6-base-dev libxcb1-dev fonts-dejavu-core
  libgtest-dev libxdo-dev xvfb xauth x11-utils xdotool openbox imagemagick
)
packages=(
  # build
  cmake g++ ninja-build pkg-config
  # Linux back end
  qt6-base-dev libxcb1-dev fonts-dejavu-core
  # tests: unit, and a real X server driven by XTest through libxdo
  libgtest-dev xvfb xauth x11-utils xdotool libxdo-dev openbox imagemagick
  # sanitizer build, the fuzzer and memcheck
  clang libclang-rt-14-dev valgrind
  # the Debian package and its checks
  dpkg-dev lintian desktop-file-utils appstream zip
  # Windows builds, their checks and their runs
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64 wine64 python3-pefile
)

if [ "${1:-all}" = linux ]; then
  packages=("${linux_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=sudo
else
  sudo_cmd=
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
$sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
