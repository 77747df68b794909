#!/usr/bin/env bash
# check_broken_form.sh <program built with a broken form description>
# The program shows the fault in its error box, titled with the program's
# name, and exits with 1 once the box is dismissed: no abort, no core dump.
set -euo pipefail
program=$1
source "$(dirname "$0")/../../../scripts/lib/private-x.sh"
source "$(dirname "$0")/../../../scripts/lib/x11-windows.sh"
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null || true; stop_private_x; }
trap cleanup EXIT
start_private_x wm   # the box gets the keyboard focus

"$program" 2>/dev/null &
app=$!
error_box() { xdotool search --onlyvisible --name '^SortDemo$' | head -1; }
wait_for 15 "the error box" error_box
box=$(error_box)
echo "ok: the error box is up"
if main_window >/dev/null; then
  echo "FAILED: a main window opened from a broken description"
  exit 1
fi
xdotool key Return
status=0
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "FAILED: the program did not end after its error box"
  exit 1
fi
wait "$app" || status=$?
app=
if [ "$status" != 1 ]; then
  echo "FAILED: exit status $status, expected 1 (above 128: killed by a signal)"
  exit 1
fi
echo "ok: exit code 1 after the error box $box"
