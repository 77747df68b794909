#!/usr/bin/env bash
# The Windows lane: builds the 32-bit and 64-bit Windows programs and runs
# their tests with ctest, one test preset after the other:
#   win64, win32        each program as a file, then under wine on a private
#                       X server, end to end and in process, at 96 and then
#                       at 144 pixels per inch, and the conformance suite
#                       on the Win32 back end at 96; the 64-bit one with the
#                       machine's wine64, the 32-bit one with the private
#                       32-bit wine of scripts/wine32.sh, emulated where the
#                       kernel runs no 32-bit x86 code
#   win-installers      the zip and the installer: their checks, their bytes
#                       built again, and the installer under both wines
#   win-compare         the two programs' screenshots: the same pixels
# Exits non-zero on any failure.
#
# SORTDEMO_WINDOWS_LANES picks the lanes, of "64 msi64 32 msi32" (all of them
# by default; the packages are made only for an installer lane), and
# SORTDEMO_WINDOWS_REPEAT runs them that many times in a row, for example
#   SORTDEMO_WINDOWS_LANES="32 64" SORTDEMO_WINDOWS_REPEAT=10 bash scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

lanes=${SORTDEMO_WINDOWS_LANES:-64 msi64 32 msi32}
repeat=${SORTDEMO_WINDOWS_REPEAT:-1}
selected() { [[ " $lanes " == *" $1 "* ]]; }

# Which wines run the lanes, for the log: the releases ship different ones.
if selected 64 || selected msi64; then
  echo "== wine64: $(/usr/lib/wine/wine64 --version)"
fi
if selected 32 || selected msi32; then
  echo "== 32-bit wine: $(bash scripts/wine32.sh --version) ($(bash scripts/wine32.sh --mode))"
fi

echo "== Windows builds"
for preset in win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

# How often a lane's wine had to be killed (a run that then failed) or was
# run again after wine failed to start it: each lane counts in a file.
kills=0
restarts=0
count() {
  local folder=$1
  kills=$((kills + $(cat "$folder/kills" 2>/dev/null | wc -l || true)))
  restarts=$((restarts + $(cat "$folder/restarts" 2>/dev/null | wc -l || true)))
}

# program_lane <bits>: the program of that build as a file, end to end (and
# the broken-form program, by the driver at 96 dpi), and the back end's
# resolution and font checks, by its test preset.
program_lane() {
  local bits=$1 started=$SECONDS
  ctest --preset "win$bits" || fail "the $bits-bit program's tests (ctest --preset win$bits)"
  count "build/win$bits/wine-tests"
  echo "== The $bits-bit lane took $((SECONDS - started)) s"
}

# The installer lanes picked, by their tests' names.
installer_tests=()
selected msi64 && installer_tests+=(windows_installer_wine64)
selected msi32 && installer_tests+=(windows_installer_wine32)
installer_lanes() {
  local started=$SECONDS skip=() bits
  # The packages and their checks come with either (the tests' fixtures).
  for bits in 64 32; do
    selected "msi$bits" || skip+=(-E "^windows_installer_wine$bits\$")
  done
  ctest --preset win-installers "${skip[@]}" || fail "the zip and the installer (ctest --preset win-installers)"
  for bits in 64 32; do
    selected "msi$bits" && count "build/win$bits/msi"
  done
  echo "== The installer lanes took $((SECONDS - started)) s"
}

for round in $(seq "$repeat"); do
  [ "$repeat" -eq 1 ] || echo "== Round $round of $repeat"
  if selected 64; then
    echo "== The 64-bit program end to end under wine64"
    program_lane 64
  fi
  if selected 32; then
    echo "== The 32-bit program end to end under 32-bit wine ($(bash scripts/wine32.sh --mode))"
    program_lane 32
  fi
  if [ ${#installer_tests[@]} -ne 0 ]; then
    echo "== The zip and the installer; the installer under ${installer_tests[*]#windows_installer_}"
    installer_lanes
  fi
done

if selected 32 && selected 64; then
  echo "== The 32-bit program's windows look as the 64-bit one's"
  ctest --preset win-compare || fail "the 32-bit and 64-bit screenshots (ctest --preset win-compare)"
fi

# A run whose wine had to be killed has already failed; the count says how
# often that happened. So does the count of runs that wine failed to start.
summary="$repeat round(s) of: $lanes; wine ended by a kill: $kills time(s)"
summary+="; run again after wine failed to start it: $restarts time(s)"
if [ "$failures" -ne 0 ]; then
  echo "== Windows: $failures failed ($summary)"
  exit 1
fi
echo "== Windows: all passed ($summary)"
