#!/usr/bin/env bash
# installer_lane.sh <bits> <lane build> <win32 build>: the release's
# installer under the 64-bit wine (64) or the 32-bit one (32), in a new
# prefix in <lane build>/msi: installs, runs the installed SortDemo and its
# shortcut through that build's driver (the 64-bit wine runs no 32-bit
# program, so there the driver only reads them), repairs, refuses,
# removes, upgrades and refuses to downgrade. The packages are those of
# <win32 build>/installers.env (older_packages.sh). Every wine run goes
# through wine_run (scripts/lib/wine-runs.sh): one that fails or hangs says
# what it left. The last line counts the kills and the runs made again.
set -uo pipefail
bits=$1
lane_build=$(realpath "$2") win32_build=$(realpath "$3")
cd "$(dirname "$0")/../../.."
root=$PWD
python=/usr/bin/python3 # Debian's, which has python3-pefile
source scripts/lib/private-x.sh
source scripts/lib/wine-prefix.sh
source scripts/lib/wine-runs.sh

case $bits in
  64)
    wine=(/usr/lib/wine/wine64) wineserver=(/usr/lib/wine/wineserver) run_installed=no ;;
  32)
    wine=(bash "$root/scripts/wine32.sh") wineserver=(bash "$root/scripts/wine32.sh" --wineserver)
    run_installed=yes ;;
  *)
    echo "installer_lane.sh: 64 or 32, not $bits" >&2
    exit 2 ;;
esac
if [ ! -f "$win32_build/installers.env" ]; then
  echo "FAIL no $win32_build/installers.env: older_packages.sh makes it"
  exit 1
fi
# shellcheck source=/dev/null # version, msi, exe, previous, previous_msi, previous_exe, other_msi
source "$win32_build/installers.env"

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

msi_out=$lane_build/msi
rm -rf "$msi_out"
mkdir -p "$msi_out"
wine_logs=$msi_out/wine-logs
mkdir -p "$wine_logs"
wine_kills_file=$msi_out/kills
wine_restarts_file=$msi_out/restarts

PRIVATE_X_SCREEN=2560x1600x24 start_private_x wm || exit 1
# A lane cut short ends its wine too.
cleanup() {
  wine_end_all "the lane cut short" || true
  stop_private_x
}
trap cleanup EXIT

# Wine's own output goes to each run's log: its errors, each line with the
# time and the process and thread. No menus or icons for the desktop of
# this machine: wine would make them for the shortcut, outside the prefix.
export WINEDEBUG=-all,err+all,+timestamp,+pid
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX=$msi_out/prefix WINEARCH=win$bits

windows_path() {
  local path
  path=$(realpath "$1")
  echo "Z:${path//\//\\}"
}

# msiexec <what> <expected exit codes> <msiexec arguments...>: one run of
# Windows Installer, quiet, with its log; then waits for wine to end, so
# that the registry is on disk. The codes are a regular expression.
msiexec_runs=0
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

code=$($python packaging/windows/msi_identity.py product-code "$version")
prepare_wine_prefix "${wine[@]}" || fail "$bits-bit: wine's Tahoma in the installer's prefix"
wine_session_ended || wine_end_all "making the prefix"
$python tests/packaging/windows/check_install.py snapshot "$WINEPREFIX" "$msi_out/before.json"

msiexec "$bits-bit: msiexec /i installs SortDemo $version" 0 /i "$(windows_path "$msi")"
installed "$bits-bit: after the installation" "$exe" "$version"
if [ -n "$installed_exe" ]; then
  wine_run "$bits-bit: the installed SortDemo and its shortcut" 300 "$lane_build/app" sortdemo_driver.exe \
    --installed "$installed_exe" --shortcut "$shortcut" --run "$run_installed" ||
    fail "$bits-bit: the installed SortDemo and its shortcut"
fi
msiexec "$bits-bit: the same package again: nothing to do" 0 /i "$(windows_path "$msi")"
installed "$bits-bit: after the same package again" "$exe" "$version"
# Windows refuses another package of an installed product (1638); wine 8
# installs it again over the first.
msiexec "$bits-bit: another package of the same version: refused or installed again" '0|1638' \
  /i "$(windows_path "$other_msi")"
installed "$bits-bit: after the other package of the same version" "$exe" "$version"
# As the installed-apps list removes it: by its product code.
msiexec "$bits-bit: msiexec /x removes it" 0 /x "$code"
removed "$bits-bit: after the removal"

msiexec "$bits-bit: msiexec /i installs SortDemo $previous" 0 /i "$(windows_path "$previous_msi")"
installed "$bits-bit: SortDemo $previous" "$previous_exe" "$previous"
msiexec "$bits-bit: SortDemo $version upgrades it" 0 /i "$(windows_path "$msi")"
installed "$bits-bit: after the upgrade" "$exe" "$version"
# The package's launch condition stops it, with the message that
# check_msi.py reads in the package (Windows logs it and ends with 1603;
# wine 8 logs no message and ends with 67).
msiexec "$bits-bit: going back to SortDemo $previous is refused" '[1-9][0-9]*' /i "$(windows_path "$previous_msi")"
if tr -d '\0' <"$msiexec_log" | grep -q "Action start .*: InstallFiles\."; then
  fail "$bits-bit: the refused package got as far as installing files (${msiexec_log#"$root"/})"
else
  echo "ok   $bits-bit: it was stopped before any file was installed"
fi
installed "$bits-bit: after the refused downgrade" "$exe" "$version"
msiexec "$bits-bit: msiexec /x removes the upgraded SortDemo" 0 /x "$code"
removed "$bits-bit: after the upgrade's removal"

wine_end_all "ending the lane" || fail "$bits-bit: ending the installer lane's wine"
echo "$bits-bit installer lane: wine ended by a kill: $wine_kills time(s); run again after wine failed to start it: $wine_restarts time(s)"
[ "$failures" -eq 0 ]
