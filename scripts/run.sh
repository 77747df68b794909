#!/usr/bin/env bash
# Builds the Linux program and starts it on the user's display. Without a
# display it runs the program on a private virtual X server instead, presses
# Sort array, saves a screenshot of the window with its box and closes it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
# The program alone: the tests and what they need are the Test command's.
cmake --preset linux -DSORTDEMO_TESTS=OFF >/dev/null
cmake --build --preset linux --target sortdemo
program=build/linux/app/sortdemo

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running on a private virtual X server instead."
screenshot=$PWD/build/linux/sortdemo-screenshot.png
source scripts/lib/private-x.sh
source scripts/lib/x11-windows.sh
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null || true; stop_private_x; }
trap cleanup EXIT
PRIVATE_X_SCREEN=1024x768x24 start_private_x wm   # title bars, so the screenshot shows the caption

"$program" &
app=$!

wait_for 120 "the main window" main_window   # a first start on a fresh machine builds font caches
main=$(main_window)

click_button "$main" btnSoftArray
wait_for 60 "the message box" box_open
sleep 0.3
import -window root "$screenshot"
echo "Screenshot of the window with its message box: $screenshot"

xdotool key Return   # the modal box has the focus
sleep 0.3
click_button "$main" btnOk
wait "$app"
echo "The program ended with exit code $?."
