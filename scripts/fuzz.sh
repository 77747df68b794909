#!/usr/bin/env bash
# Fuzzes the form-description reader for longer than the test run does.
#   scripts/fuzz.sh [seconds]   (default 600)
# Findings land in build/asan/tests/fuzz/corpus-findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
bash scripts/install-deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --target form_reader_fuzzer
exec tests/fuzz/run_fuzzer.sh build/asan/tests/fuzz/form_reader_fuzzer build/asan/tests/fuzz/form.dict tests/fuzz \
  build/asan/tests/fuzz/corpus "$seconds" build/asan/tests/fuzz/seeds
