#!/usr/bin/env bash
# Builds the benchmarks and runs them all, printing markdown tables and a
# closing table of targets; the whole report is also left in
# build/bench/RESULTS.md. Figures are printed, never judged by the exit
# code: a missed target does not fail. Takes a few minutes.
#   bash scripts/bench.sh
# Runs the Windows builds under wine too: the 64-bit one under wine64 when
# build/win64/app/SortDemo.exe and wine64 are there, the 32-bit one under
# the 32-bit wine of scripts/wine32.sh when build/win32/app/SortDemo.exe and
# build/wine32 are there (build them with the win64 and win32 presets, and
# prepare build/wine32 with scripts/install-deps.sh, first). BENCH_WIN_OTHER
# and BENCH_WIN32_OTHER name another build of the 64-bit and 32-bit program
# to measure in the same rounds (before and after a change). BENCH_WINE_CPU
# keeps wine's server and the Windows programs on that one CPU (see
# bench/window_bench.cpp); run the whole script under taskset with one more
# CPU for the rest.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/bench
report=$build/RESULTS.md

bash scripts/install-deps.sh bench
source scripts/lib/private-x.sh
source scripts/lib/x11-windows.sh
source scripts/lib/wine-prefix.sh
source scripts/lib/bench-counts.sh

if ! grep -q SORTDEMO_BENCH CMakeLists.txt; then
  echo "The top-level CMakeLists.txt has no SORTDEMO_BENCH option adding bench/." >&2
  exit 1
fi
echo "== Building the benchmarks (Release, $build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORTDEMO_BACKEND=qt \
  -DSORTDEMO_TESTS=OFF -DSORTDEMO_BENCH=ON >/dev/null
cmake --build "$build"
bin=$build/bench
logs=$build/logs
rm -rf "$logs"
mkdir -p "$logs"

# Everything below prints markdown into the report as well as the terminal;
# what carries a verdict is gathered once more for the closing table.
exec > >(tee "$report") 2>&1
set +e
record() { tee -a "$logs/verdicts.md"; }

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "# Benchmark results"
echo
echo "$(date '+%Y-%m-%d %H:%M %Z'); $(nproc) of $(nproc --all) CPUs to it, ${cpu:-unknown CPU}; Qt $(pkg-config --modversion Qt6Widgets 2>/dev/null || echo 6);" \
  "load average at start $(cut -d' ' -f1-3 /proc/loadavg). Built with -O3 (Release), program and bare programs alike."

echo
echo "## The sort behind Sort array"
echo
# Median of 5 repetitions, each as long as Google Benchmark needs.
"$bin/sort_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null >"$logs/sort_bench.csv"
time_of() { awk -F, -v n="\"$1_median\"" '$1 == n { printf "%.0f", $4 }' "$logs/sort_bench.csv"; }
# Inclusive instructions of one call, counted only inside the routine.
calls=1000
instructions_of() { # instructions_of ours|floor FUNCTION
  valgrind --tool=callgrind --callgrind-out-file="$logs/callgrind.$1" --toggle-collect="$2" \
    "$bin/sort_count" "$1" "$calls" >"$logs/callgrind.$1.log" 2>&1 || return 1
  awk -v n="$calls" '/^totals:/ { printf "%.0f", $2 / n }' "$logs/callgrind.$1"
}
ours_ns=$(time_of BM_RunSortDemonstration)
floor_ns=$(time_of BM_FloorSort)
ours_ir=$(instructions_of ours 'RunSortDemonstration*')
floor_ir=$(instructions_of floor 'FloorSortDemonstration*')
echo "| Routine | CPU time per call, ns (median of 5) | Instructions per call (callgrind, mean of $calls) |"
echo "|---|---|---|"
echo "| RunSortDemonstration | ${ours_ns:-n/a} | ${ours_ir:-n/a} |"
echo "| floor: plain 100-pass bubble sort (bench/floor_sort.cpp) | ${floor_ns:-n/a} | ${floor_ir:-n/a} |"
echo
echo "| Target | Ours | Floor | Ratio | Limit | |"
echo "|---|---|---|---|---|---|"
if [ -n "$ours_ir" ] && [ -n "$floor_ir" ]; then
  awk -v o="$ours_ir" -v f="$floor_ir" 'BEGIN {
    r = o / f
    printf "| sort instructions | %d | %d | %.2fx | ≤ 1.50x | %s |\n", o, f, r, (r <= 1.5 ? "MET" : "MISSED") }'
else
  echo "| sort instructions | n/a | n/a | n/a | ≤ 1.50x | NOT MEASURED |"
fi | record

# A private X server, no window manager, for the count below; the window
# benchmark starts its own.
trap stop_private_x EXIT
x_up=
PRIVATE_X_LOG=$logs/xvfb-count.log start_private_x && x_up=1

echo
echo "## Work behind the times, free of the machine's load"
echo
echo "Instructions run (callgrind) from the program's first instruction until it asks the X server to map its"
echo "window, and from the Sort array click's handler being called until the box is asked to map. Not targets:"
echo "they explain the times below, which the machine's other work can stretch."
echo
if [ -n "$x_up" ]; then
  counts_table Program "$build/app/sortdemo" "$bin/bare_qt"
else
  echo "Xvfb did not start; not counted."
fi
stop_private_x

echo
echo "## The program's window: start-up, Sort array press to box, peak memory"
window_args=(--runs 11 --qt-ours "$build/app/sortdemo" --qt-bare "$bin/bare_qt" --xlib "$bin/bare_xlib"
  --log-dir "$logs")
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
# Each prefix made here, with the form's font, before the benchmark's wine
# sessions start in it.
wine_prefix() { # wine_prefix <prefix> <bits> <wine...>
  (export WINEPREFIX=$1 WINEARCH=win$2 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" &&
    shift 2 && prepare_wine_prefix "$@") || echo "The wine prefix $1 could not be prepared."
  # A new prefix's server, with no display, outlives its wineboot for a
  # while; the benchmark's own server and desktop must serve its runs.
  WINEPREFIX=$1 timeout 60 "$wineserver" -w || WINEPREFIX=$1 "$wineserver" -k || true
}
if [ -x "$wine" ]; then
  wine_prefix "$build/wineprefix" 64 "$wine"
  window_args+=(--wine "$wine" --wineserver "$wineserver" --wineprefix "$build/wineprefix"
    --win-ours "$root/build/win64/app/SortDemo.exe" --win-bare-like "$bin/bare_win32_like_ours.exe"
    --win-bare "$bin/bare_win32.exe")
fi
if [ -f "$root/build/wine32/ready" ]; then
  wine_prefix "$build/wineprefix32" 32 bash "$root/scripts/wine32.sh"
  window_args+=(--wine32-script "$root/scripts/wine32.sh" --wineprefix32 "$build/wineprefix32"
    --win32-ours "$root/build/win32/app/SortDemo.exe" --win32-bare-like "$bin/bare_win32_32_like_ours.exe"
    --win32-bare "$bin/bare_win32_32.exe")
fi
# Another build of the program in the same rounds, for before and after a change.
[ -n "${BENCH_WIN_OTHER:-}" ] && window_args+=(--win-other "$BENCH_WIN_OTHER")
[ -n "${BENCH_WIN32_OTHER:-}" ] && window_args+=(--win32-other "$BENCH_WIN32_OTHER")
[ -n "${BENCH_WINE_CPU:-}" ] && window_args+=(--wine-cpu "$BENCH_WINE_CPU")
"$bin/window_bench" "${window_args[@]}" 2>"$logs/window_bench.log" | record
[ "${PIPESTATUS[0]}" -eq 0 ] || echo "The window benchmark failed: $(tail -1 "$logs/window_bench.log")"

echo
echo "## Start-up on Wayland"
echo
echo "On a private headless sway (pixman renderer), from the program's start until sway reports its window"
echo "mapped; 11 runs each after a warm-up, the programs taking turns."
echo
if [ -x "$bin/wayland_bench" ]; then
  "$bin/wayland_bench" --ours "$build/app/sortdemo" --bare "$bin/bare_qt" --config "$root/tests/support/sway.config" \
    --runs 11 --log-dir "$logs" 2>"$logs/wayland_bench.log" | record
  [ "${PIPESTATUS[0]}" -eq 0 ] || echo "The Wayland benchmark failed: $(tail -1 "$logs/wayland_bench.log")"
else
  echo "wayland_bench was not built (sway, libwayland-dev or nlohmann-json3-dev missing)."
fi

echo
echo "## Soak: Sort array pressed 10,000 times in one process"
"$bin/soak_qt" 10000 100 2>"$logs/soak_qt.log" | record
[ "${PIPESTATUS[0]}" -eq 0 ] || echo "The soak did not complete; see $logs/soak_qt.log."

echo
echo "## Targets"
echo
echo "| Target | Ours | Reference | Ratio | Limit | |"
echo "|---|---|---|---|---|---|"
grep -E '\| (MET|MISSED|NOT MEASURED) \|$' "$logs/verdicts.md" | grep -v '^| sortdemo code in process'
# The soak's row, reshaped: memory at the end against after the warm-up.
grep '^| sortdemo code in process' "$logs/verdicts.md" | awk -F'|' '{
  gsub(/ /, "", $3)
  printf "| soak: resident memory over %s presses |%s|%s|%s|%s|%s|\n", $3, $6, $5, $7, $8, $9 }'
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg). Logs: ${logs#"$root"/}."
