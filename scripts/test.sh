#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

echo "== Linux build and tests"
cmake --preset linux
cmake --build --preset linux
ctest --preset linux

echo "== The Debian package, from a copy of the sources built again: the same bytes"
ctest --preset linux-reproducible

echo "== Linux build and tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzer"
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

echo "== Windows builds and tests"
bash scripts/test-windows.sh

echo "== Web build and tests"
bash scripts/test-web.sh

if [ -n "${SORTDEMO_IN_FRESH_ROOT:-}" ]; then
  echo "== (this is a fresh root already: no fresh roots inside it)"
else
  echo "== From nothing: the Run command, the Debian package and the Linux tests in fresh Debian 12 and 13 roots"
  ctest --preset fresh-roots
fi
echo "== All tests passed"
