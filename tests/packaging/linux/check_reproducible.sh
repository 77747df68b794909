#!/usr/bin/env bash
# check_reproducible.sh <build dir> <folder for a copy>
# Packs the Debian package from the build; copies the sources into the
# other folder (new file times, another path), builds the program there,
# without the tests, and packs it too: the two packages must be the same
# bytes. Both carry the last commit's time, as scripts/package.sh gives them.
set -euo pipefail
cd "$(dirname "$0")/../../.."
source scripts/lib/source-copy.sh
build=$(realpath "$1") copy=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
epoch=$(git log -1 --format=%ct)

# The build's preset is its folder's name (build/linux, build/linux-arm64).
preset=$(basename "$build")
copy_sources "$copy"
(cd "$copy" && cmake --preset "$preset" -DSORTDEMO_TESTS=OFF >/dev/null &&
  cmake --build --preset "$preset" --target sortdemo sortdemo_package_files >/dev/null)
(cd "$build" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB -B "$work/first" >/dev/null)
(cd "$copy/build/$preset" && SOURCE_DATE_EPOCH=$epoch cpack -G DEB -B "$work/second" >/dev/null)
first=$(ls "$work"/first/sortdemo_*.deb)
second=$(ls "$work"/second/sortdemo_*.deb)

failed=0
if cmp -s "$first" "$second"; then
  echo "ok   $(basename "$first") from $copy/build/$preset is the one from $1, byte for byte"
else
  echo "FAIL $(basename "$first") from $copy/build/$preset differs from the one from $1"
  # Which file in it.
  for deb in "$first" "$second"; do
    dpkg-deb -R "$deb" "$deb.files"
  done
  diff -r "$first.files" "$second.files" | head -20 || true
  failed=1
fi
echo "$((1 - failed)) passed, $failed failed"
exit $failed
