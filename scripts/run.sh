#!/usr/bin/env bash
# Builds the Linux program and starts it on the user's display. Without a
# display it runs the program on a private virtual X server instead, presses
# Sort array, saves a screenshot of the window with its box and closes it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh linux
cmake --preset linux >/dev/null
cmake --build --preset linux --target sortdemo
program=build/linux/app/sortdemo

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running on a private virtual X server instead."
screenshot=$PWD/build/linux/sortdemo-screenshot.png
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 number <&"$fd"
export DISPLAY=:$number
openbox >/dev/null 2>&1 &   # title bars, so the screenshot shows the captions
pids+=($!)
sleep 0.5

"$program" &
app=$!
pids+=($app)

wait_for() { # wait_for <what> <command...>: retries the command for up to 10 s
  local what=$1; shift
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Timed out waiting for $what" >&2
  return 1
}
wait_for "the main window" xdotool search --onlyvisible --name '^FormMain\. Vashtel$'
main=$(xdotool search --onlyvisible --name '^FormMain\. Vashtel$' | head -1)

# Sort array sits at (529, 129), 177 x 25, in the client area.
xdotool mousemove --window "$main" 617 141 click 1
find_box() { xdotool search --onlyvisible --class sortdemo | grep -vx "$main" | head -1; }
box_up() { [ -n "$(find_box)" ]; }
wait_for "the message box" box_up
sleep 0.3
import -window root "$screenshot"
echo "Screenshot of the window with its message box: $screenshot"

xdotool key Return   # the modal box has the focus
sleep 0.3
xdotool mousemove --window "$main" 668 20 click 1   # OK
wait "$app"
echo "The program ended with exit code $?."
