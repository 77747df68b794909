# Sourced by the benchmark scripts (scripts/bench.sh, scripts/bench-arm64.sh):
# instructions counted by callgrind, which no load on the machine changes.
#   work_counts PROGRAM   "to-map to-box": instructions from the program's
#                         first until it asks the X server to map its window,
#                         and from the Sort array click's handler to the box's
#                         map, each a count or n/a; on the private X server
#                         of DISPLAY, its callgrind files in $logs
#   totals FILE           a callgrind file's total, or n/a
#   ratio A B             A / B as "1.23x", or n/a
# The valgrind found first on PATH counts: the machine's own, or in the
# arm64 lane's root the arm64 one, itself under the emulator.

# Waits until the process has used no CPU for a second (at most a minute).
wait_idle() {
  local before after
  for _ in $(seq 60); do
    before=$(awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null) || return
    sleep 1
    after=$(awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null) || return
    [ "$before" = "$after" ] && return
  done
}
# Ends a counted run: TERM, then KILL if any of its threads still runs five
# seconds later (valgrind under qemu's emulator was seen to leave the X
# event thread running, with the main thread gone, after TERM).
end_counted() {
  kill "$1" 2>/dev/null
  for _ in $(seq 50); do
    [ -d "/proc/$1" ] || break
    [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" = Z ] && [ "$(ls "/proc/$1/task" 2>/dev/null | wc -l)" -le 1 ] && break
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# work_counts PROGRAM: "to-map to-box", each a count or n/a.
work_counts() {
  local name
  name=$(basename "$1")
  local map_out=$logs/callgrind.map.$name box_out=$logs/callgrind.box.$name
  rm -f "$map_out"* "$box_out"*
  export QT_QPA_PLATFORM=xcb
  # Until the first map: a dump just before the first xcb_map_window.
  valgrind --tool=callgrind --callgrind-out-file="$map_out" --dump-before=xcb_map_window "$1" \
    >"$map_out.log" 2>&1 &
  local pid=$!
  wait_for_file "$map_out.1" "$pid"
  end_counted "$pid"
  # Press to box: collected only inside the clicked signal, whose handler
  # shows the box; the dump before the box's map ends the count.
  valgrind --tool=callgrind --callgrind-out-file="$box_out" --toggle-collect='QAbstractButton::clicked*' \
    --dump-before=xcb_map_window "$1" >"$box_out.log" 2>&1 &
  pid=$!
  wait_for_file "$box_out.1" "$pid"
  wait_idle "$pid"
  local window
  if window=$(main_window); then
    click_button "$window" btnSoftArray
    wait_for_file "$box_out.2" "$pid"
  fi
  end_counted "$pid"
  unset QT_QPA_PLATFORM
  echo "$(totals "$map_out.1") $(totals "$box_out.2")"
}
wait_for_file() { # wait_for_file FILE PID: until callgrind has written FILE, or PID is gone (2 minutes at most)
  for _ in $(seq 1200); do
    [ -s "$1" ] && grep -q '^totals:' "$1" && return
    kill -0 "$2" 2>/dev/null || return
    sleep 0.1
  done
}
totals() { [ -f "$1" ] && awk '/^totals:/ { found = 1; print $2 } END { if (!found) print "n/a" }' "$1" || echo n/a; }
ratio() { awk -v o="$1" -v b="$2" 'BEGIN { if (o + 0 > 0 && b + 0 > 0) printf "%.2fx", o / b; else print "n/a" }'; }

# counts_table <first column's heading> <program> <bare Qt window>: the
# markdown table of both programs' counts and their ratios.
counts_table() {
  local ours_map ours_box bare_map bare_box
  read -r ours_map ours_box < <(work_counts "$2")
  read -r bare_map bare_box < <(work_counts "$3")
  echo "| $1 | Instructions until the window is mapped | Instructions from the click's handler to the box's map |"
  echo "|---|---|---|"
  echo "| sortdemo (Qt 6) | $ours_map | $ours_box |"
  echo "| bare Qt 6 window | $bare_map | $bare_box |"
  echo "| ratio | $(ratio "$ours_map" "$bare_map") | $(ratio "$ours_box" "$bare_box") |"
}
