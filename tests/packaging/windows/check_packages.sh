#!/usr/bin/env bash
# check_packages.sh <build> <version>: packs the built 32-bit program into the zip
# and the installer in the build folder (packaging/windows/pack.sh), as the
# release has them, and checks both (check_zip.py, check_msi.py).
set -uo pipefail
build=$(realpath "$1") version=$2
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3 # Debian's, which has python3-pefile
zip=$build/SortDemo-$version-win32.zip
msi=$build/SortDemo-$version-win32.msi
exe=$build/app/SortDemo.exe

packages=$(bash "$here/../../../packaging/windows/pack.sh" "$build") || {
  echo "FAIL pack.sh"
  exit 1
}
if [ "$packages" != "$zip"$'\n'"$msi" ]; then
  echo "FAIL pack.sh made \"$packages\", not $zip and $msi"
  exit 1
fi
failures=0
"$python" "$here/check_zip.py" "$zip" "$exe" "$version" || failures=$((failures + 1))
"$python" "$here/check_msi.py" "$msi" "$exe" "$version" || failures=$((failures + 1))
[ "$failures" -eq 0 ]
