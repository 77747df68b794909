#!/usr/bin/env bash
# run_fuzzer.sh <fuzzer> <source dir> <work corpus dir> <seconds> [seed dir...]
# Runs the fuzzer from the committed seeds, the seed dirs the build made (the
# program's own form description) and what earlier runs found.
# Any crash, hang, leak or sanitizer report fails the run and leaves the
# input beside the work corpus, to be made a regression case.
set -euo pipefail
fuzzer=$1 source=$2 corpus=$3 seconds=$4
shift 4
mkdir -p "$corpus" "$corpus-findings"
exec "$fuzzer" "$corpus" "$source/corpus" "$@" -dict="$source/form.dict" -max_total_time="$seconds" \
  -max_len=4096 -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$corpus-findings/"
