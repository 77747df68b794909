#!/usr/bin/env bash
# The arm64 program beside a bare arm64 Qt 6 window (bench/bare_qt.cpp), on
# an amd64 machine: both cross-built (Release, the linux-arm64 toolchain) in
# the arm64 lane's build root (scripts/lib/arm64-root.sh) and run there under
# qemu's user-mode emulator, as the arm64 lane runs its tests. Prints
# markdown, also left in build/bench-arm64/RESULTS.md:
#   - instructions (callgrind, the arm64 valgrind, itself emulated) from the
#     first instruction to the window's map request, and from the Sort array
#     click's handler to the box's: emulated time varies with the load, the
#     guest's instruction counts do not;
#   - bench/window_bench's start-up to the mapped window, press to box, and
#     peak resident memory (of the emulator's process: the program, and what
#     qemu keeps for it), over BENCH_ARM64_RUNS rounds (default 11). The
#     harness is arm64 too, under the same emulator.
# Figures are printed, never judged by the exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/bench-arm64
runs=${BENCH_ARM64_RUNS:-11}

if [ "${1:-}" != --in-root ]; then
  if [ "$(dpkg --print-architecture)" != amd64 ]; then
    echo "On $(dpkg --print-architecture), scripts/bench.sh measures the native build."
    exit 0
  fi
  bash scripts/install-deps.sh arm64
  source scripts/lib/arm64-emulator.sh
  source scripts/lib/arm64-root.sh
  trap arm64_emulator_unregister EXIT
  arm64_emulator_register
  arm64_root_prepare >/dev/null
  arm64_root_run "BENCH_ARM64_RUNS=$runs bash scripts/bench-arm64.sh --in-root"
  exit
fi

source scripts/lib/private-x.sh
source scripts/lib/x11-windows.sh
source scripts/lib/bench-counts.sh
echo "== Building the arm64 benchmarks (Release, $build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORTDEMO_BACKEND=qt -DSORTDEMO_TESTS=OFF \
  -DSORTDEMO_BENCH=ON -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-aarch64-linux-gnu.cmake" >/dev/null
cmake --build "$build" --target sortdemo bare_qt bare_xlib window_bench
bin=$build/bench
logs=$build/logs
rm -rf "$logs"
mkdir -p "$logs"
exec > >(tee "$build/RESULTS.md") 2>&1
set +e

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "# arm64 under emulation"
echo
echo "$(date '+%Y-%m-%d %H:%M %Z'); $(nproc) of $(nproc --all) CPUs, ${cpu:-unknown CPU};" \
  "$(qemu-aarch64-static --version | head -1); arm64 Qt $(PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig \
  pkg-config --modversion Qt6Widgets); load average at start $(cut -d' ' -f1-3 /proc/loadavg)."
echo "$(file -b "$build/app/sortdemo" | cut -d, -f1-2)"
echo
echo "## Work behind the times (callgrind, arm64 instructions)"
echo
trap stop_private_x EXIT
if PRIVATE_X_LOG=$logs/xvfb-count.log start_private_x; then
  counts_table "Program (arm64)" "$build/app/sortdemo" "$bin/bare_qt"
else
  echo "Xvfb did not start; not counted."
fi
stop_private_x

echo
echo "## Start-up, Sort array press to box, peak memory, under qemu"
"$bin/window_bench" --runs "$runs" --qt-ours "$build/app/sortdemo" --qt-bare "$bin/bare_qt" --xlib "$bin/bare_xlib" \
  --log-dir "$logs" 2>"$logs/window_bench.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || echo "The window benchmark failed: $(tail -1 "$logs/window_bench.log")"
echo
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg). Logs: ${logs#"$root"/}."
