#!/usr/bin/env bash
# older_packages.sh <build> <copy> <version>: what the installer lanes upgrade from
# and refuse: an older SortDemo (the copy that check_reproducible.sh built,
# built again with a lower version, which only the version resource and the
# packages carry), checked as the release's installer is; and a package of
# this version with other bytes, as another commit makes. Writes what the
# lanes need to <build>/installers.env.
set -uo pipefail
cd "$(dirname "$0")/../../.."
build=$(realpath "$1") copy=$(realpath "$2") version=$3
python=/usr/bin/python3
msi=$build/SortDemo-$version-win32.msi
if [ ! -f "$copy/CMakeLists.txt" ] || [ ! -f "$msi" ]; then
  echo "FAIL no copy of the sources in $copy or no $msi: check_packages.sh and check_reproducible.sh come first"
  exit 1
fi

IFS=. read -r major minor patch <<<"$version"
if [ "$patch" -gt 0 ]; then
  previous=$major.$minor.$((patch - 1))
elif [ "$minor" -gt 0 ]; then
  previous=$major.$((minor - 1)).0
else
  previous=$((major - 1)).9.0
fi
echo "== SortDemo $previous, to upgrade from"
sed -i "s/^project(SortDemo VERSION $version /project(SortDemo VERSION $previous /" "$copy/CMakeLists.txt"
previous_msi=$copy/build/win32/SortDemo-$previous-win32.msi
if ! bash "$copy/scripts/package-windows.sh" >/dev/null || [ ! -f "$previous_msi" ]; then
  echo "FAIL package-windows.sh of version $previous in $copy"
  exit 1
fi
"$python" tests/packaging/windows/check_msi.py "$previous_msi" "$copy/build/win32/app/SortDemo.exe" "$previous" || {
  echo "FAIL installer checks of version $previous"
  exit 1
}
other_msi=$build/SortDemo-$version-win32-other.msi
cp "$msi" "$other_msi"
"$python" packaging/windows/msi_identity.py seal "$other_msi" "$(($(git log -1 --format=%ct) + 1))"
cat >"$build/installers.env" <<ENV
version=$version
msi=$msi
exe=$build/app/SortDemo.exe
previous=$previous
previous_msi=$previous_msi
previous_exe=$copy/build/win32/app/SortDemo.exe
other_msi=$other_msi
ENV
echo "ok   SortDemo $previous in $previous_msi, another package of $version in $other_msi"
