#!/usr/bin/env bash
# run_fuzzer.sh <fuzzer> <dictionary> <source dir> <work corpus dir> <seconds> [seed dir...]
# Runs the fuzzer from the committed seeds, the seed dirs the build made (the
# program's own form description) and what earlier runs found, with the
# dictionary the build made (form_dict.cpp).
# Any crash, hang, leak or sanitizer report fails the run and leaves the
# input beside the work corpus, to be made a regression case.
set -euo pipefail
fuzzer=$1 dictionary=$2 source=$3 corpus=$4 seconds=$5
shift 5
if [ ! -s "$dictionary" ]; then
  echo "run_fuzzer.sh: no dictionary at $dictionary (the build's form_reader_dictionary makes it)" >&2
  exit 1
fi
echo "dictionary $dictionary: $(wc -l <"$dictionary") words"
mkdir -p "$corpus" "$corpus-findings"
exec "$fuzzer" "$corpus" "$source/corpus" "$@" -dict="$dictionary" -max_total_time="$seconds" \
  -max_len=4096 -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$corpus-findings/"
