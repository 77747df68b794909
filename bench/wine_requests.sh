#!/usr/bin/env bash
# What Windows programs ask of wine's server over their start-up and their
# Sort array press to box: each program is run RUNS times after a warm-up,
# in turns, started, pressed once its window is up and ended once its box
# is shown, on a private X server with no window manager (as the window
# benchmark runs them), in a prefix of its own with the form's font, with
# the server logging every request (wineserver -d1). Prints the markdown
# tables of bench/wine_requests.py: the requests of each program's threads,
# counted, the kinds that differ between the programs apart. Counts do not
# depend on the machine's load; a request is a round trip to the server,
# which is much of what a program pays under wine.
#   bench/wine_requests.sh 64|32 RUNS OUT_DIR EXE...
# 64 runs the programs under wine64, 32 under scripts/wine32.sh. The first
# EXE is a build of bench/bare_win32.cpp: it also holds wine's desktop.
set -euo pipefail
source "$(dirname "$0")/wine_bench_start.sh"
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
log=$out/server$bits.log marks=$out/marks$bits

cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  stop_private_x
}
trap cleanup EXIT
start_private_x
prepare_wine_prefix "${wine[@]}"
# The preparation's server ends before the logging one starts.
timeout 60 "$wineserver" -w || "$wineserver" -k || true
"$wineserver" -f -p -d1 2>"$log" &
sleep 0.5
# A desktop kept up between runs, as the window benchmark keeps it.
"${wine[@]}" "$1" --hold-desktop >/dev/null 2>&1 &
: >"$marks"

# One run of EXE, its first line in the log marked under NAME (none: not counted).
run() {
  local exe=$1 name=${2:-} class app
  class=$(basename "$exe" | tr '[:upper:]' '[:lower:]')
  # The pointer away from where the buttons will be.
  xdotool mousemove 0 0
  [ -z "$name" ] || echo "$name $(wc -l <"$log")" >>"$marks"
  "${wine[@]}" "$exe" >/dev/null 2>&1 &
  app=$!
  wait_for 120 "the window" main_window
  sleep 1
  click_button "$(main_window)" btnSoftArray
  wait_for 60 "the box" box_open "$class"
  sleep 0.5
  kill $(pgrep -P "$app") "$app" 2>/dev/null || true
  wait "$app" || true
  wait_for 20 "the window closed" window_gone
  sleep 0.5
}
window_gone() { ! main_window >/dev/null; }

# Each program by its file's name, with its folder's when two share one.
names=()
for exe in "$@"; do
  name=$(basename "$exe" .exe)
  for other in "$@"; do
    [ "$other" = "$exe" ] || [ "$(basename "$other" .exe)" != "$name" ] || name=$(basename "$(dirname "$exe")")/$name
  done
  names+=("$name")
done
for exe in "$@"; do run "$exe"; done
for _ in $(seq "$runs"); do
  for i in "${!names[@]}"; do run "${@:i+1:1}" "${names[i]}"; done
done
python3 "$root/bench/wine_requests.py" "$log" "$marks"
