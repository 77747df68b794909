#!/usr/bin/env bash
# The Windows lane: builds the 32-bit and 64-bit Windows programs and runs
# their tests with ctest (the win32 and win64 test presets: each program as
# a file, then under wine on a private X server, end to end and in process,
# at 96 and then at 144 pixels per inch; the 64-bit one with the machine's
# wine64, the 32-bit one with the private 32-bit wine of scripts/wine32.sh,
# emulated where the kernel runs no 32-bit x86 code). Then the zip and the
# installer: their checks, their bytes built again, and the installer under
# both wines. Exits non-zero on any failure.
#
# SORTDEMO_WINDOWS_LANES picks the lanes, of "64 msi64 32 msi32" (all of them
# by default; the packages are made only for an installer lane), and
# SORTDEMO_WINDOWS_REPEAT runs them that many times in a row, for example
#   SORTDEMO_WINDOWS_LANES="32 64" SORTDEMO_WINDOWS_REPEAT=10 bash scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/lib/private-x.sh
source scripts/lib/source-copy.sh
source scripts/lib/wine-prefix.sh
source scripts/lib/wine-runs.sh

python=/usr/bin/python3 # Debian's, which has python3-pefile
out=$root/build/win64

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

lanes=${SORTDEMO_WINDOWS_LANES:-64 msi64 32 msi32}
repeat=${SORTDEMO_WINDOWS_REPEAT:-1}
selected() { [[ " $lanes " == *" $1 "* ]]; }

echo "== Windows builds"
for preset in win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

# The packages, and older and other ones to upgrade from, for the installer lanes.
if selected msi64 || selected msi32; then
  echo "== The Windows zip and installer"
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/win32/CMakeCache.txt)
  zip=build/win32/SortDemo-$version-win32.zip
  msi=build/win32/SortDemo-$version-win32.msi
  if ! packages=$(bash scripts/package-windows.sh); then
    fail "package-windows.sh"
  elif [ "$packages" != "$zip"$'\n'"$msi" ]; then
    fail "package-windows.sh made \"$packages\", not $zip and $msi"
  else
    $python tests/packaging/windows/check_zip.py "$zip" build/win32/app/SortDemo.exe "$version" || fail "zip checks"
    $python tests/packaging/windows/check_msi.py "$msi" build/win32/app/SortDemo.exe "$version" || fail "installer checks"
  fi

  echo "== The zip checks refuse a SortDemo.exe that carries debug information and symbols"
  mkdir -p "$out/unstripped"
  x86_64-w64-mingw32-g++-posix -g -O1 -static tests/packaging/windows/dynamic_runtime.cpp -o "$out/unstripped/SortDemo.exe"
  rm -f "$out/unstripped/SortDemo.zip"
  (cd "$out/unstripped" && zip -q -X SortDemo.zip SortDemo.exe)
  refusal=$($python tests/packaging/windows/check_zip.py "$out/unstripped/SortDemo.zip" "$out/unstripped/SortDemo.exe" "$version" || true)
  for refused in 'SortDemo.exe carries no debug information' 'SortDemo.exe carries no symbols' \
    'SortDemo.exe names its debug file'; do
    if grep -q "^FAIL $refused" <<<"$refusal"; then
      echo "ok   refused: $(grep "^FAIL $refused" <<<"$refusal")"
    else
      fail "check_zip.py did not refuse: $refused"
    fi
  done

  # Nothing of the time, the folders or the file times of a build may reach
  # the zip or the installer: a copy of the sources, built again elsewhere,
  # gives the same bytes.
  echo "== The zip and the installer again, from a copy of the sources built in another folder: the same bytes"
  copy=build/again
  copy_sources "$copy"
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) bash "$copy/scripts/package-windows.sh" >/dev/null; then
    fail "package-windows.sh in $copy"
  else
    for file in "${zip#build/win32/}" "${msi#build/win32/}" app/SortDemo.exe app/SortDemo.exe.debug; do
      if cmp -s "build/win32/$file" "$copy/build/win32/$file"; then
        echo "ok   $copy/build/win32/$file is build/win32/$file, byte for byte"
      else
        fail "$copy/build/win32/$file differs from build/win32/$file"
      fi
    done
  fi

  # The installer tests upgrade from an older SortDemo: the same copy, built
  # again with a lower version (which only the version resource and the
  # packages carry).
  IFS=. read -r major minor patch <<<"$version"
  if [ "$patch" -gt 0 ]; then
    previous=$major.$minor.$((patch - 1))
  elif [ "$minor" -gt 0 ]; then
    previous=$major.$((minor - 1)).0
  else
    previous=$((major - 1)).9.0
  fi
  echo "== SortDemo $previous, to upgrade from"
  sed -i "s/^project(SortDemo VERSION $version /project(SortDemo VERSION $previous /" "$copy/CMakeLists.txt"
  previous_msi=$copy/build/win32/SortDemo-$previous-win32.msi
  if ! bash "$copy/scripts/package-windows.sh" >/dev/null || [ ! -f "$previous_msi" ]; then
    fail "package-windows.sh of version $previous in $copy"
  else
    $python tests/packaging/windows/check_msi.py "$previous_msi" "$copy/build/win32/app/SortDemo.exe" "$previous" ||
      fail "installer checks of version $previous"
  fi
  # And a package of this version with other bytes, as another commit makes.
  other_msi=build/win32/SortDemo-$version-win32-other.msi
  cp "$msi" "$other_msi"
  $python packaging/windows/msi_identity.py seal "$other_msi" "$(($(git log -1 --format=%ct) + 1))"
fi

# The installer lanes' wine. Its own output goes to each run's log: its
# errors, each line with the time and the process and thread.
export WINEDEBUG=-all,err+all,+timestamp,+pid WINEDLLOVERRIDES="mscoree,mshtml="
# The lane that runs: its wine and wineserver, as commands, and the folder
# of its runs' logs.
wine=()
wineserver=()
wine_logs=
end_lane() {
  [ ${#wineserver[@]} -ne 0 ] || return 0
  wine_end_all || fail "ending the lane's wine"
  wineserver=()
}
cleanup() {
  end_lane
  stop_private_x
}
trap cleanup EXIT

# A display of our own for the installed program, with a window manager.
if selected msi64 || selected msi32; then
  PRIVATE_X_SCREEN=2560x1600x24 start_private_x wm
fi

# program_lane <bits>: the program of that build as a file, end to end (and
# the broken-form program, by the driver at 96 dpi), and the back end's
# resolution and font checks, by its test preset.
program_kills=0
program_restarts=0
program_lane() {
  local bits=$1 started=$SECONDS kills restarts
  ctest --preset "win$bits" || fail "the $bits-bit program's tests (ctest --preset win$bits)"
  kills=$(cat "build/win$bits/wine-tests/kills" 2>/dev/null | wc -l || true)
  restarts=$(cat "build/win$bits/wine-tests/restarts" 2>/dev/null | wc -l || true)
  program_kills=$((program_kills + kills))
  program_restarts=$((program_restarts + restarts))
  echo "== The $bits-bit lane took $((SECONDS - started)) s"
}

# A Windows path (through wine's drive Z:) of a file here.
windows_path() {
  local path
  path=$(realpath "$1")
  echo "Z:${path//\//\\}"
}

# msiexec <what> <expected exit codes> <msiexec arguments...>: one run of
# Windows Installer, quiet, with its log; then waits for wine to end, so
# that the registry is on disk. The codes are a regular expression.
msiexec() {
  local what=$1 expected=$2 status
  shift 2
  msiexec_log=$msi_out/msiexec-$((++msiexec_runs)).log
  status=0
  wine_ok=$expected wine_run "$what" 300 "$root" msiexec "$@" /qn /l*v "$(windows_path "$msi_out")\\${msiexec_log##*/}" \
    >/dev/null || status=$?
  if [[ $status =~ ^($expected)$ ]]; then
    echo "ok   $what (exit code $status)"
  else
    fail "$what: exit code $status, not $expected (log: ${msiexec_log#"$root"/})"
  fi
}

# installed <what> <exe> <version>: SortDemo installed as it should be;
# sets installed_exe and shortcut to their Windows paths.
installed() {
  local output
  installed_exe= shortcut=
  if output=$($python tests/packaging/windows/check_install.py installed "$WINEPREFIX" "$2" app/icon/SortDemo.ico "$3"); then
    echo "${output%$'\n'*}"
    installed_exe=$(tail -1 <<<"$output" | cut -f1)
    shortcut=$(tail -1 <<<"$output" | cut -f2)
  else
    echo "$output"
    fail "$1: SortDemo $3 is not installed as it should be"
  fi
}

removed() {
  $python tests/packaging/windows/check_install.py removed "$WINEPREFIX" "$msi_out/before.json" "$version" ||
    fail "$1: something of SortDemo is left"
}

# msi_lane <bits> <build folder> <run the installed program: yes|no> <wine...>
# -- <wineserver...>: the installer in a new prefix: installs, repairs,
# refuses, removes, upgrades and refuses to downgrade.
msi_lane() {
  local bits=$1 build_out=$2 run_installed=$3 started=$SECONDS
  local this=$root/$msi older=$root/$previous_msi code
  code=$($python packaging/windows/msi_identity.py product-code "$version")
  shift 3
  wine=()
  while [ "$1" != -- ]; do wine+=("$1") && shift; done
  shift
  wineserver=("$@")
  msi_out=$build_out/msi
  msiexec_runs=0
  rm -rf "$msi_out"
  mkdir -p "$msi_out"
  wine_logs=$msi_out/wine-logs
  mkdir -p "$wine_logs"
  # No menus or icons for the desktop of this machine: wine would make them
  # for the shortcut, outside the prefix.
  local overrides=$WINEDLLOVERRIDES
  export WINEPREFIX=$msi_out/prefix WINEARCH=win$bits WINEDLLOVERRIDES="$overrides;winemenubuilder.exe=d"
  prepare_wine_prefix "${wine[@]}" || fail "$bits-bit: wine's Tahoma in the installer's prefix"
  "${wineserver[@]}" -w
  $python tests/packaging/windows/check_install.py snapshot "$WINEPREFIX" "$msi_out/before.json"

  msiexec "$bits-bit: msiexec /i installs SortDemo $version" 0 /i "$(windows_path "$this")"
  installed "$bits-bit: after the installation" build/win32/app/SortDemo.exe "$version"
  if [ -n "$installed_exe" ]; then
    wine_run "$bits-bit: the installed SortDemo and its shortcut" 300 "$build_out/app" sortdemo_driver.exe \
      --installed "$installed_exe" --shortcut "$shortcut" --run "$run_installed" ||
      fail "$bits-bit: the installed SortDemo and its shortcut"
  fi
  msiexec "$bits-bit: the same package again: nothing to do" 0 /i "$(windows_path "$this")"
  installed "$bits-bit: after the same package again" build/win32/app/SortDemo.exe "$version"
  # Windows refuses another package of an installed product (1638); wine 8
  # installs it again over the first.
  msiexec "$bits-bit: another package of the same version: refused or installed again" '0|1638' \
    /i "$(windows_path "$root/$other_msi")"
  installed "$bits-bit: after the other package of the same version" build/win32/app/SortDemo.exe "$version"
  # As the installed-apps list removes it: by its product code.
  msiexec "$bits-bit: msiexec /x removes it" 0 /x "$code"
  removed "$bits-bit: after the removal"

  msiexec "$bits-bit: msiexec /i installs SortDemo $previous" 0 /i "$(windows_path "$older")"
  installed "$bits-bit: SortDemo $previous" "$copy/build/win32/app/SortDemo.exe" "$previous"
  msiexec "$bits-bit: SortDemo $version upgrades it" 0 /i "$(windows_path "$this")"
  installed "$bits-bit: after the upgrade" build/win32/app/SortDemo.exe "$version"
  # The package's launch condition stops it, with the message that
  # check_msi.py reads in the package (Windows logs it and ends with 1603;
  # wine 8 logs no message and ends with 67).
  msiexec "$bits-bit: going back to SortDemo $previous is refused" '[1-9][0-9]*' /i "$(windows_path "$older")"
  if tr -d '\0' <"$msiexec_log" | grep -q "Action start .*: InstallFiles\."; then
    fail "$bits-bit: the refused package got as far as installing files (${msiexec_log#"$root"/})"
  else
    echo "ok   $bits-bit: it was stopped before any file was installed"
  fi
  installed "$bits-bit: after the refused downgrade" build/win32/app/SortDemo.exe "$version"
  msiexec "$bits-bit: msiexec /x removes the upgraded SortDemo" 0 /x "$code"
  removed "$bits-bit: after the upgrade's removal"

  wine_end_all || fail "$bits-bit: ending the installer lane's wine"
  wineserver=()
  export WINEDLLOVERRIDES=$overrides
  echo "== The $bits-bit installer lane took $((SECONDS - started)) s"
}

wine32=(bash "$root/scripts/wine32.sh")
for round in $(seq "$repeat"); do
  [ "$repeat" -eq 1 ] || echo "== Round $round of $repeat"
  if selected 64; then
    echo "== The 64-bit program end to end under wine64"
    program_lane 64
  fi
  if selected msi64; then
    echo "== The installer under wine64 (the installed 32-bit program is run by the 32-bit lane)"
    msi_lane 64 "$root/build/win64" no /usr/lib/wine/wine64 -- /usr/lib/wine/wineserver
  fi
  if selected 32; then
    echo "== The 32-bit program end to end under 32-bit wine ($(bash scripts/wine32.sh --mode))"
    program_lane 32
  fi
  if selected msi32; then
    echo "== The installer under 32-bit wine"
    msi_lane 32 "$root/build/win32" yes "${wine32[@]}" -- "${wine32[@]}" --wineserver
  fi
done

# Same wine, same fonts, same screen: the two programs draw the same pixels.
# (Not the shots with the box: in those the Sort array button under the
# pointer is drawn hot or not, as the pointer's move before the click was or
# was not handled in time.)
if selected 32 && selected 64; then
  echo "== The 32-bit program's windows look as the 64-bit one's"
  # The form's Tahoma, wine's own, in both prefixes: without it a wine draws
  # another typeface (the font checks above say which).
  if wine_prefix_has_fonts build/win32/wineprefix && wine_prefix_has_fonts build/win64/wineprefix; then
    echo "ok   wine's Tahoma in both wines"
  else
    fail "wine's Tahoma is missing from the 32-bit or the 64-bit wine's prefix"
  fi
  for shot in window window-144dpi error; do
    if differ=$(compare -metric AE "build/win32/$shot.png" "build/win64/$shot.png" null: 2>&1); then
      echo "ok   $shot.png: the same pixels from both"
    else
      fail "$shot.png: the 32-bit and 64-bit screenshots differ ($differ)"
    fi
  done
fi

# A run whose wine had to be killed has already failed; the count says how
# often that happened. So does the count of runs that wine failed to start.
summary="$repeat round(s) of: $lanes; wine ended by a kill: $((wine_kills + program_kills)) time(s)"
summary+="; run again after wine failed to start it: $((wine_restarts + program_restarts)) time(s)"
if [ "$failures" -ne 0 ]; then
  echo "== Windows: $failures failed ($summary)"
  exit 1
fi
echo "== Windows: all passed ($summary)"
