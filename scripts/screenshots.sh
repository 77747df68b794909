#!/usr/bin/env bash
# Makes the README's pictures in docs/screenshots/: the Linux window and its
# message box on X11 and on Wayland, and the Windows build's window and box
# under wine, each with the title bar a window manager draws; and the web
# page's window and box, from its tests in headless chromium. Run it again
# when the window changes.
#   screenshots.sh        all of them
#   screenshots.sh web    the web page's only
#   screenshots.sh windows
#                         the Windows build's only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
shots=$root/docs/screenshots
mkdir -p "$shots"

# The web tests leave these in build/web/screenshots: the window and its box
# on a desktop, and on a phone (portrait; landscape with the box).
web_shots() {
  bash scripts/test-web.sh >/dev/null
  for name in web-window web-box; do
    convert "build/web/screenshots/$name.png" -strip +dither -colors 128 "PNG8:$shots/$name.png"
    echo "$shots/$name.png ($(stat -c %s "$shots/$name.png") bytes)"
  done
  # Too many shades in the box's shadow for a palette of 128.
  for name in web-phone-portrait web-phone-landscape-box; do
    cp "build/web/screenshots/$name.png" "$shots/$name.png"
    echo "$shots/$name.png ($(stat -c %s "$shots/$name.png") bytes)"
  done
}
what=${1:-all}
case "$what" in
  web) web_shots; exit 0 ;;
  windows) ;;
  all) web_shots ;;
  *) echo "usage: screenshots.sh [web|windows]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
[ "$what" = windows ] || { cmake --preset linux >/dev/null && cmake --build --preset linux --target sortdemo; }
cmake --preset win64 >/dev/null && cmake --build --preset win64 --target SortDemo

source scripts/lib/private-x.sh
source scripts/lib/x11-windows.sh
source scripts/lib/wine-prefix.sh
pids=()
cleanup() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_private_x
}
trap cleanup EXIT
start_private_x wm

shoot() { # shoot <window> <file>: the window with its frame, as a small PNG
  sleep 0.5
  import -frame -window "$1" "$2.tmp.png"
  convert "$2.tmp.png" -strip -colors 128 "PNG8:$2"
  rm "$2.tmp.png"
  echo "$2 ($(stat -c %s "$2") bytes)"
}
# take <name> <class> <command...>: the window, then the box behind Sort array.
take() {
  local name=$1 class=$2; shift 2
  "$@" >/dev/null 2>&1 &
  local app=$!
  pids+=($app)
  wait_for 60 "the $name window" main_window
  local window
  window=$(main_window)
  shoot "$window" "$shots/$name-window.png"
  click_button "$window" btnSoftArray
  wait_for 60 "the $name box" box_open "$class"
  shoot "$(box_window "$class")" "$shots/$name-box.png"
  xdotool key Return
  sleep 1
  click_button "$window" btnOk
  wait "$app" || true
}

if [ "$what" = all ]; then
  take linux sortdemo build/linux/app/sortdemo

  # On Wayland: the Wayland tests' box test leaves a picture of the window
  # with its box, title bar and border by sway, on a headless sway of its own.
  cmake --build --preset linux --target sortdemo_wayland_tests
  wayland_shots=build/linux/tests/e2e/wayland/screenshots
  rm -f "$wayland_shots/wayland-box.png"
  build/linux/tests/e2e/wayland/sortdemo_wayland_tests --gtest_filter='WaylandBoxTest.*' build/linux/app/sortdemo >/dev/null
  convert "$wayland_shots/wayland-box.png" -strip -colors 128 "PNG8:$shots/linux-wayland.png"
  echo "$shots/linux-wayland.png ($(stat -c %s "$shots/linux-wayland.png") bytes)"
fi
export WINEPREFIX=$root/build/win64/wineprefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
prepare_wine_prefix /usr/lib/wine/wine64
take windows sortdemo.exe /usr/lib/wine/wine64 build/win64/app/SortDemo.exe
