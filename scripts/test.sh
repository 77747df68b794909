#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The fresh roots share nothing with the other lanes but the machine and
# spend much of their time waiting for the archive, so they start first, in
# a tree and a session of their own, and run beside the builds and the
# other lanes; their output is printed when they end, after the other
# lanes. Every X server here takes a display no other holds, the roots'
# included, and keeps its clients (scripts/lib/private-x.sh). However this
# script ends, they end with it.
fresh_pid=
fresh_log=build/fresh-roots.log
stop_fresh_roots() {
  [ -n "$fresh_pid" ] || return 0
  if kill -0 "$fresh_pid" 2>/dev/null; then
    echo "== (the fresh roots were still running: stopped; their output so far is in $fresh_log)"
    kill -TERM -- "-$fresh_pid" 2>/dev/null || true
    wait "$fresh_pid" 2>/dev/null || true
  fi
}
if [ -n "${SORTDEMO_IN_FRESH_ROOT:-}" ]; then
  echo "== (this is a fresh root already: no fresh roots inside it)"
else
  echo "== From nothing, beside the other lanes: the Run command, the Debian package and the Linux tests in fresh Debian 12 and 13 roots"
  mkdir -p build
  cmake --preset fresh-roots >/dev/null
  # Its own session: a background job of a script is no group leader, so
  # setsid makes one without forking, and $! names the group.
  setsid ctest --preset fresh-roots >"$fresh_log" 2>&1 &
  fresh_pid=$!
  trap stop_fresh_roots EXIT
fi

echo "== Builds: Linux, Linux under the sanitizers, Windows 32-bit and 64-bit, the web page"
for preset in linux asan win32 win64 web; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

echo "== Linux tests"
ctest --preset linux

echo "== The Debian package, from a copy of the sources built again: the same bytes"
ctest --preset linux-reproducible

echo "== Linux tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzer"
ctest --preset asan

echo "== Windows tests"
if [ "$(dpkg --print-architecture)" = amd64 ]; then
  bash scripts/test-windows.sh
else
  # wine runs Windows programs of the machine's own processor only.
  echo "== (on $(dpkg --print-architecture) no wine runs the x86 Windows programs: they are built above, not run)"
fi

echo "== Web tests"
bash scripts/test-web.sh

echo "== arm64: the Linux program cross-built, every Linux test and the package under emulation"
bash scripts/test-arm64.sh

if [ -n "$fresh_pid" ]; then
  echo "== The fresh roots (started beside the other lanes)"
  fresh_status=0
  wait "$fresh_pid" || fresh_status=$?
  fresh_pid=
  cat "$fresh_log"
  [ "$fresh_status" -eq 0 ] || {
    echo "== The fresh roots failed (exit code $fresh_status)"
    exit 1
  }
fi

echo "== All tests passed"
