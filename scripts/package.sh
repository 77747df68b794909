#!/usr/bin/env bash
# Builds the installable forms of the program:
#   build/linux/sortdemo_<version>_amd64.deb   the Linux program as a Debian package
#   build/linux-arm64/sortdemo_<version>_arm64.deb   the same for arm64, cross-built on
#                                              amd64 in a root of its own (scripts/lib/arm64-root.sh)
#   build/win32/SortDemo-<version>-win32.zip   the 32-bit Windows program and a read-me
#   build/win32/SortDemo-<version>-win32.msi   its Windows installer
#   build/web/sortdemo-web-<version>.tar.gz    the web page's folder and its nginx settings
# package.sh [deb|deb-arm64|windows|web|all]: which of them (default all); each
# installs only what it needs. On an arm64 machine, deb is the arm64 package and
# all cross-builds none.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
case $what in
  deb | deb-arm64 | windows | web | all) ;;
  *)
    echo "usage: $0 [deb|deb-arm64|windows|web|all]" >&2
    exit 2
    ;;
esac

if [ "$what" = deb ] || [ "$what" = all ]; then
  bash scripts/install-deps.sh deb
  # The program and the package's files; the tests are the Test command's.
  cmake --preset linux -DSORTDEMO_TESTS=OFF >/dev/null
  cmake --build --preset linux --target sortdemo sortdemo_package_files
  # The files in the package carry the last commit's time, so that the same
  # sources give the same package (SOURCE_DATE_EPOCH, if set, wins).
  SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
  export SOURCE_DATE_EPOCH
  (cd build/linux && cpack -G DEB)
fi
if [ "$what" = deb-arm64 ] || { [ "$what" = all ] && [ "$(dpkg --print-architecture)" = amd64 ]; }; then
  # The arm64 package on amd64, with the last commit's time as above.
  epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
  bash scripts/install-deps.sh arm64
  source scripts/lib/arm64-root.sh
  arm64_root_prepare
  arm64_root_run "cmake --preset linux-arm64 -DSORTDEMO_TESTS=OFF >/dev/null &&
    cmake --build --preset linux-arm64 --target sortdemo sortdemo_package_files &&
    cd build/linux-arm64 && SOURCE_DATE_EPOCH=$epoch cpack -G DEB"
fi
if [ "$what" = windows ] || [ "$what" = all ]; then
  bash scripts/install-deps.sh
  bash scripts/package-windows.sh
fi
if [ "$what" = web ] || [ "$what" = all ]; then
  bash scripts/install-deps.sh web
  cmake --preset web >/dev/null
  cmake --build --preset web --target sortdemo_web_archive
fi
