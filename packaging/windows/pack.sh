#!/usr/bin/env bash
# Packs a built 32-bit Windows program with a short read-me into
# <build>/SortDemo-<version>-win32.zip, and into its installer,
# <build>/SortDemo-<version>-win32.msi; prints the two paths, the zip's
# first. Both carry the last commit's time, so that the same sources give
# the same bytes (SOURCE_DATE_EPOCH, if set, wins).
#   pack.sh <build>   the win32 preset's build folder, already built
set -euo pipefail
build=$(realpath "$1")
cd "$(dirname "$0")/../.."

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "pack.sh: no project version in $build/CMakeCache.txt" >&2; exit 1; }
exe=$build/app/SortDemo.exe
zip=$build/SortDemo-$version-win32.zip
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || stat -c %Y "$exe")}

# The read-me and the installer's description carry the texts of
# packaging/texts.cmake; configuring the build wrote them.
readme=$build/packaging/README.txt
wxs=$(realpath "$build/packaging/SortDemo.wxs")

rm -f "$zip"
/usr/bin/python3 - "$zip" "$epoch" "$exe" "$readme" <<'PYTHON'
import sys
import time
import zipfile

zip_path, epoch, exe, readme = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip times start in 1980
with zipfile.ZipFile(zip_path, 'w', zipfile.ZIP_DEFLATED) as archive:
    for source, name in ((exe, 'SortDemo.exe'), (readme, 'README.txt')):
        entry = zipfile.ZipInfo(name, stamp)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.external_attr = 0o644 << 16
        with open(source, 'rb') as data:
            archive.writestr(entry, data.read())
PYTHON

# wixl takes the files from the folder it runs in, and the cabinet keeps
# their times, in the local zone.
msi=$build/SortDemo-$version-win32.msi
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$stage/SortDemo.exe"
cp app/icon/SortDemo.ico "$stage/SortDemo.ico"
touch -d "@$epoch" "$stage/SortDemo.exe" "$stage/SortDemo.ico"
identity=$PWD/packaging/windows/msi_identity.py
size_kib=$((($(stat -c %s "$exe") + 1023) / 1024))
(cd "$stage" && TZ=UTC wixl --arch x86 --define Version="$version" \
  --define ProductCode="$(/usr/bin/python3 "$identity" product-code "$version")" \
  --define SizeKiB="$size_kib" \
  --output package.msi "$wxs")
# wixl leaves the file's version out; with it, a repair or an upgrade
# replaces the file by Windows Installer's rules for versioned files.
msibuild "$stage/package.msi" -q "UPDATE \`File\` SET \`Version\` = '$version.0', \`Language\` = '1033'"
/usr/bin/python3 "$identity" seal "$stage/package.msi" "$epoch"
mv "$stage/package.msi" "$msi"
echo "$zip"
echo "$msi"
