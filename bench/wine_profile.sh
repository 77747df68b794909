#!/usr/bin/env bash
# Where a Windows program's start-up and its Sort array press to box spend
# their time under wine, step by step, against another program: each is run
# several times with wine's trace (+timestamp, +relay limited to the calls
# bench/wine_trace_steps.py reads, +loaddll), started, pressed and ended
# once its box is shown, on a private X server with a window manager,
# in a prefix of its own with the form's font. Prints a markdown table of the
# steps' medians (minimum–maximum) in ms; the trace itself slows every call
# it relays, so the steps compare the programs, they are not their times.
#   bench/wine_profile.sh 64|32 RUNS OUT_DIR EXE...
# 64 runs the programs under wine64, 32 under scripts/wine32.sh. The first
# EXE is a build of bench/bare_win32.cpp: it also holds wine's desktop.
set -euo pipefail
source "$(dirname "$0")/wine_bench_start.sh"
if [ "$bits" = 64 ]; then
  wineserver=(/usr/lib/wine/wineserver)
else
  wineserver=(bash "$root/scripts/wine32.sh" --wineserver)
fi
relayed="comctl32.InitCommonControlsEx;user32.RegisterClassA;user32.RegisterClassExA;user32.CreateWindowExA"
relayed+=";user32.ShowWindow;user32.UpdateWindow;user32.MessageBoxA"

cleanup() {
  "${wineserver[@]}" -k >/dev/null 2>&1 || true
  stop_private_x
}
trap cleanup EXIT
start_private_x wm
prepare_wine_prefix "${wine[@]}"
"${wine[@]}" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d "$relayed" /f >/dev/null 2>&1
# A server and desktop kept up between runs, as the window benchmark keeps them.
"${wine[@]}" "$1" --hold-desktop >/dev/null 2>&1 &

# One run of EXE: its trace into LOG.
run() {
  local exe=$1 log=$2 class window app
  class=$(basename "$exe" | tr '[:upper:]' '[:lower:]')
  # The pointer away from where the buttons will be: over a button, wine
  # polls the pointer for the button's hot look every few milliseconds,
  # which traced and emulated takes all the 32-bit program's time.
  xdotool mousemove 0 0
  WINEDEBUG=+timestamp,+relay,+loaddll "${wine[@]}" "$exe" 2>"$log" >/dev/null &
  app=$!
  wait_for 120 "the window" main_window
  window=$(main_window)
  sleep 1
  click_button "$window" btnSoftArray
  wait_for 60 "the box" box_open "$class"
  # What follows the box is not traced for: the program is ended there,
  # and with it the child that the 32-bit wine's script runs it in.
  sleep 0.5
  kill $(pgrep -P "$app") "$app" 2>/dev/null || true
  wait "$app" || true
  wait_for 20 "the window closed" window_gone
}
window_gone() { ! main_window >/dev/null; }

# Each program once untimed, then in turns.
for exe in "$@"; do run "$exe" "$out/warm-up.log"; done
for i in $(seq "$runs"); do
  for exe in "$@"; do
    name=$(basename "$exe" .exe)
    run "$exe" "$out/$name-$bits-$i.log"
    python3 "$root/bench/wine_trace_steps.py" "$out/$name-$bits-$i.log" "$(basename "$exe")" >"$out/$name-$bits-$i.tsv"
    rm -f "$out/$name-$bits-$i.log"
  done
done

# The table: a column a program, a line a step.
python3 - "$out" "$bits" "$@" <<'EOF'
import glob, os, statistics, sys
out, bits, exes = sys.argv[1], sys.argv[2], sys.argv[3:]
names = [os.path.basename(e)[:-4] for e in exes]
steps, values = [], {}
for name in names:
    for path in sorted(glob.glob(f"{out}/{name}-{bits}-*.tsv")):
        for line in open(path):
            step, ms = line.rstrip("\n").split("\t")
            if step not in steps:
                steps.append(step)
            values.setdefault((step, name), []).append(float(ms))
print("| Step (" + bits + "-bit, traced) | " + " | ".join(names) + " |")
print("|---|" + "---|" * len(names))
for step in steps:
    cells = []
    for name in names:
        v = values.get((step, name), [])
        cells.append(f"{statistics.median(v):.1f} ({min(v):.1f}–{max(v):.1f})" if v else "n/a")
    print(f"| {step} | " + " | ".join(cells) + " |")
EOF
