#!/usr/bin/env bash
# check_package.sh <build dir> <source dir>
# Builds the Debian package, runs lintian on it, unpacks it into a scratch
# root, validates what it installs and starts the installed program on a
# private X server, then closes it by its OK button.
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
source "$source/scripts/lib/private-x.sh"
source "$source/scripts/lib/x11-windows.sh"
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null || true; stop_private_x; rm -rf "$work"; }
trap cleanup EXIT
failed=0
check() { # check <what> <command...>
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}

(cd "$build" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/sortdemo_*.deb)
echo "package: $(basename "$deb")"

# lintian exits non-zero on errors; warnings are printed for the reader.
check "lintian finds no errors" lintian --fail-on error "$deb"
# Nor any of its hardening tags (which it gives at no more than a warning).
hardening_tags=hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie,hardening-no-relro
no_hardening_tags() { [ -z "$(lintian --tags "$hardening_tags" "$deb" 2>/dev/null)" ]; }
check "lintian gives none of $hardening_tags" no_hardening_tags

root=$work/root
dpkg-deb -x "$deb" "$root"
id=org.sortdemo.SortDemo
for file in usr/bin/sortdemo usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/doc/sortdemo/copyright \
            usr/share/man/man1/sortdemo.1.gz; do
  check "installs /$file" test -s "$root/$file"
done
for size in 16 32 48 64 128 256; do
  check "installs the ${size}x$size icon" test -s "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png"
done
check "desktop entry is valid" desktop-file-validate "$root/usr/share/applications/$id.desktop"
# Docks group the window with its launcher by the window's class (X11) or
# app_id (Wayland), both the entry's name.
check "the desktop entry names the window class $id" \
  grep -qx "StartupWMClass=$id" "$root/usr/share/applications/$id.desktop"
# One line says what the program is, wherever it is shown; the man page's
# and the package's start in lower case.
desktop_summary=$(sed -n 's/^Comment=//p' "$root/usr/share/applications/$id.desktop")
same_summary() {
  local lower=${desktop_summary,}
  [ -n "$desktop_summary" ] &&
    grep -qF "<summary>$desktop_summary</summary>" "$root/usr/share/metainfo/$id.metainfo.xml" &&
    [ "$(dpkg-deb -f "$deb" Description | head -1)" = "$lower" ] &&
    grep -qxF "sortdemo \\- $lower" <(zcat "$root/usr/share/man/man1/sortdemo.1.gz")
}
check "the menu entry, AppStream, the package and the man page say \"$desktop_summary\"" same_summary
# The package's long description, its paragraphs separated by " .", is
# AppStream's, paragraph for paragraph.
same_description() {
  /usr/bin/python3 - "$(dpkg-deb -f "$deb" Description)" "$root/usr/share/metainfo/$id.metainfo.xml" <<'PY'
import sys
import xml.etree.ElementTree as tree
package = [[]]
for line in sys.argv[1].split('\n')[1:]:
    if line.strip() == '.':
        package.append([])
    else:
        package[-1] += line.split()
package = [' '.join(words) for words in package]
appstream = [' '.join(p.text.split()) for p in tree.parse(sys.argv[2]).getroot().find('description')]
if package != appstream:
    print('the package: %s\nAppStream:   %s' % (package, appstream))
sys.exit(0 if package == appstream else 1)
PY
}
check "the package and AppStream give the same long description" same_description
depends=$(dpkg-deb -f "$deb" Depends)
check "depends on Qt's Wayland plugin ($depends)" grep -qw qt6-wayland <<<"$depends"
check "recommends Wine's Tahoma" grep -qw fonts-wine <<<"$(dpkg-deb -f "$deb" Recommends)"
# AppStream's validator fails on warnings from version 1.0 on (0.16 passes
# them), and the program has no homepage to name: as with lintian, what it
# finds is printed for the reader, and only an error fails.
appstream_no_errors() {
  local report
  appstreamcli validate --no-net --pedantic "$1" || true
  report=$(appstreamcli validate --no-net --pedantic --format yaml "$1") || true
  grep -q '^Validator:' <<<"$report" && ! grep -q '^ *severity: error' <<<"$report"
}
check "AppStream metadata has no errors" appstream_no_errors "$root/usr/share/metainfo/$id.metainfo.xml"

# The theme's 256-pixel picture is the one the Windows icon holds at 256.
same_picture() {
  /usr/bin/python3 - "$source/app/icon/SortDemo.ico" "$root/usr/share/icons/hicolor/256x256/apps/$id.png" <<'PY'
import struct, sys
ico = open(sys.argv[1], 'rb').read()
count = struct.unpack_from('<HHH', ico)[2]
for i in range(count):
    width, _, _, _, _, _, size, offset = struct.unpack_from('<BBBBHHII', ico, 6 + 16 * i)
    if width == 0:  # 256
        sys.exit(0 if ico[offset:offset + size] == open(sys.argv[2], 'rb').read() else 1)
sys.exit(1)
PY
}
check "the theme icon is the Windows icon's picture" same_picture

# Start the installed program, find its window, close it by OK.
start_private_x
"$root/usr/bin/sortdemo" 2>"$work/stderr" &
app=$!
wait_for 10 "the installed program's window" main_window || true
window=$(main_window 2>/dev/null || true)
check "the installed program opens its window" test -n "$window"
if [ -n "$window" ]; then
  click_button "$window" btnOk
fi
status=0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then kill "$app"; status=hung; else wait "$app" || status=$?; fi
check "the installed program ends with exit code 0 on OK (got $status)" test "$status" = 0
[ "$status" = 0 ] || { echo "its standard error:"; cat "$work/stderr"; }
exit $failed
