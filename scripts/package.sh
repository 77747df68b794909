#!/usr/bin/env bash
# Builds the installable forms of the program:
#   build/linux/sortdemo_<version>_amd64.deb   the Linux program as a Debian package
#   build/win32/SortDemo-<version>-win32.zip   the 32-bit Windows program and a read-me
#   build/win32/SortDemo-<version>-win32.msi   its Windows installer
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux
# The files in the package carry the last commit's time, so that the same
# sources give the same package (SOURCE_DATE_EPOCH, if set, wins).
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH
(cd build/linux && cpack -G DEB)
bash scripts/package-windows.sh
