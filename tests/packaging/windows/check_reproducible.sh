#!/usr/bin/env bash
# check_reproducible.sh <build> <folder for a copy> <version>: nothing of the time,
# the folders or the file times of a build may reach the zip or the
# installer. A copy of the sources (new file times, another path), built
# and packed there (scripts/package-windows.sh), gives the same bytes as the
# build's packages (check_packages.sh made them), and the same program and
# debug file. Both carry the last commit's time.
set -uo pipefail
cd "$(dirname "$0")/../../.."
source scripts/lib/source-copy.sh
build=$(realpath "$1") copy=$2 version=$3

copy_sources "$copy"
if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) bash "$copy/scripts/package-windows.sh" >/dev/null; then
  echo "FAIL package-windows.sh in $copy"
  exit 1
fi
failures=0
for file in "SortDemo-$version-win32.zip" "SortDemo-$version-win32.msi" app/SortDemo.exe app/SortDemo.exe.debug; do
  if cmp -s "$build/$file" "$copy/build/win32/$file"; then
    echo "ok   $copy/build/win32/$file is the build's $file, byte for byte"
  else
    echo "FAIL $copy/build/win32/$file differs from the build's $file"
    failures=$((failures + 1))
  fi
done
echo "$((4 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
