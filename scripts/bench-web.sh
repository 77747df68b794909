#!/usr/bin/env bash
# Builds the web page (Release, build/web/site) and measures it in headless
# chromium beside a bare page (bench/web/bare.html) and the floor pages
# made from it by bench/web/floor.mjs (a tiny WebAssembly module opens the
# box, started in the page or by a script fetched beside it; the smallest
# C++ program does, its loader fetched or in the page):
# start-up to the window shown, Sort array's press to the box shown, and the
# sizes of what ships; then traces them all (bench/web/web_trace.mjs) for
# where the time to the first paint, and from there to the box open, goes.
# Prints markdown tables and leaves them in build/web/bench/RESULTS.md.
# Figures only: a missed target does not fail. About two minutes.
# Chromium runs as a user's browser does, on whatever CPUs the machine
# gives it; BENCH_WEB_CPUS=<list> (taskset's) times the pages once more with
# everything pinned to those CPUs, as a second table. BENCH_WEB_OTHER names
# another build's page folder to time in the same rounds (before and after).
#   bash scripts/bench-web.sh [runs] [traced runs]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/web-node-packages.sh
runs=${1:-11}
trace_runs=${2:-15}

bash scripts/install-deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web --target sortdemo_page
install_web_node_packages
# The trace's reading, checked on made-up traces.
node --test --test-reporter=dot bench/web/trace_analysis.test.mjs

mkdir -p build/web/bench
# The emscripten floor: the smallest C++ program that opens the box, built
# by the same toolchain as the page's program (bench/web/emscripten_floor.cpp).
emscripten_floor=build/web/bench/emscripten-floor
mkdir -p "$emscripten_floor"
NODE_PATH=/usr/share/nodejs em++ -Oz -flto bench/web/emscripten_floor.cpp -o "$emscripten_floor/emscripten_floor.js" \
  -sEXPORTED_FUNCTIONS=_main,_run "-sINCOMING_MODULE_JS_API=[ready,instantiateWasm]" -sENVIRONMENT=web
export SORTDEMO_EMSCRIPTEN_FLOOR=$emscripten_floor
report=build/web/bench/RESULTS.md
{
  echo "# Web benchmark"
  echo
  echo "$(date '+%Y-%m-%d %H:%M %Z'); $(nproc) of $(nproc --all) CPUs to it, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//');" \
    "load average at start $(cut -d' ' -f1-3 /proc/loadavg)."
  echo
  node bench/web/web_bench.mjs build/web/site "$runs" ${BENCH_WEB_OTHER:+"$BENCH_WEB_OTHER"} ||
    echo "The web benchmark did not complete."
  if [ -n "${BENCH_WEB_CPUS:-}" ]; then
    echo
    echo "## The same, pinned to CPUs $BENCH_WEB_CPUS"
    echo
    taskset -c "$BENCH_WEB_CPUS" node bench/web/web_bench.mjs build/web/site "$runs" ${BENCH_WEB_OTHER:+"$BENCH_WEB_OTHER"} ||
      echo "The pinned web benchmark did not complete."
  fi
  echo
  echo "## Where the time goes, from chromium's trace"
  echo
  node bench/web/web_trace.mjs build/web/site "$trace_runs" ours || echo "The web trace did not complete."
  echo
  echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)."
} 2>&1 | tee "$report"
