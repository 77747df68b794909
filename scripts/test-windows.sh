#!/usr/bin/env bash
# Builds the 32-bit and 64-bit Windows programs, checks both files, and runs
# the 64-bit one end to end under wine on a private X server (this kernel
# cannot run 32-bit x86 code). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

python=/usr/bin/python3 # Debian's, which has python3-pefile
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
out=$root/build/win64

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

echo "== Windows builds"
for preset in win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

echo "== The 32-bit program as a file"
$python tests/win32/check_pe.py build/win32/app/SortDemo.exe i386 --form app/UnitMain.dfm || fail "32-bit file checks"
echo "== The 64-bit program as a file"
$python tests/win32/check_pe.py build/win64/app/SortDemo.exe amd64 --form app/UnitMain.dfm || fail "64-bit file checks"

echo "== The file checks refuse a program that needs the C++ runtime's DLLs"
x86_64-w64-mingw32-g++-posix -O1 tests/win32/dynamic_runtime.cpp -o "$out/dynamic_runtime.exe"
if refusal=$($python tests/win32/check_pe.py "$out/dynamic_runtime.exe" amd64 --name dynamic_runtime.exe); then
  fail "check_pe.py accepted a program that imports the C++ runtime"
elif grep -q '^FAIL imports system DLLs only: .*libstdc++-6.dll' <<<"$refusal"; then
  echo "ok   refused: $(grep '^FAIL imports' <<<"$refusal")"
else
  echo "$refusal"
  fail "check_pe.py refused the program, but not for its imports"
fi

echo "== The 64-bit program end to end under wine"
# A display of our own in 70-79, then a window manager on it.
display=
for n in 70 71 72 73 74 75 76 77 78 79; do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
    display=$n
    break
  fi
done
[ -n "$display" ] || { echo "FAIL no free X display in :70-:79"; exit 1; }

xvfb_pid=
wm_pid=
export WINEPREFIX=$out/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
export DISPLAY=":$display"
openbox >"$out/openbox.log" 2>&1 &
wm_pid=$!

# A new prefix takes a while to make; later runs reuse it.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "(making the wine prefix)"
  "$wine" wineboot -i >"$out/wineboot.log" 2>&1 || true
fi

rm -f "$out"/{window,box,error}.{bmp,png}
set +e
(cd "$out" && timeout 240 "$wine" app/sortdemo_driver.exe)
driver=$?
set -e
[ "$driver" -eq 0 ] || fail "end-to-end run under wine (driver exit code $driver)"

for shot in window box error; do
  if [ -f "$out/$shot.bmp" ]; then
    convert "$out/$shot.bmp" "$out/$shot.png" && rm "$out/$shot.bmp"
    echo "screenshot: build/win64/$shot.png"
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "== Windows: $failures failed"
  exit 1
fi
echo "== Windows: all passed"
