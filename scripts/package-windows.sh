#!/usr/bin/env bash
# Builds the 32-bit Windows program (or reuses the build) and packs it with a
# short read-me into <build>/SortDemo-<version>-win32.zip, and into its
# installer, <build>/SortDemo-<version>-win32.msi (packaging/windows/pack.sh);
# prints the two paths, the zip's first.
#   package-windows.sh [BUILD]   BUILD: the win32 preset's build folder,
#                                build/win32 unless given
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/win32}

cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target SortDemo >/dev/null
bash packaging/windows/pack.sh "$build"
