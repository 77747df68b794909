#!/usr/bin/env bash
# check_valgrind.sh <sortdemo> <suppressions>
# One driven session under valgrind's memcheck: open the window, press Sort
# array ten times, resize the window, close it by OK. Fails on any memory
# error or definite leak that the suppressions (toolkit leaks only) do not
# cover, and on any exit code but 0.
set -euo pipefail
program=$1 suppressions=$2
work=$(mktemp -d)
source "$(dirname "$0")/../../../scripts/lib/private-x.sh"
source "$(dirname "$0")/../../../scripts/lib/x11-windows.sh"
app=
cleanup() { [ -n "$app" ] && kill "$app" 2>/dev/null || true; stop_private_x; rm -rf "$work"; }
trap cleanup EXIT
start_private_x wm   # the window manager gives the box the keyboard focus when it opens

valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite \
  --error-exitcode=99 --suppressions="$suppressions" --log-file="$work/memcheck.log" "$program" &
app=$!

wait_for 60 "the main window" main_window  # valgrind is slow
window=$(main_window)
for press in $(seq 10); do
  click_button "$window" btnSoftArray
  wait_for 60 "box $press" box_open
  xdotool key Return
  wait_for 60 "box $press to close" box_closed
done
xdotool windowsize "$window" 900 700
sleep 1
click_button "$window" btnOk 900   # OK, moved with the right edge

status=0
for _ in $(seq 600); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "the program did not end"; status=hung; else wait "$app" || status=$?; fi
grep -E 'ERROR SUMMARY|definitely lost' "$work/memcheck.log" || true
if [ "$status" != 0 ]; then
  echo "FAILED: exit status $status (99: memcheck found errors)"
  cat "$work/memcheck.log"
  exit 1
fi
echo "ok: no memory errors, no definite leaks, exit code 0"
