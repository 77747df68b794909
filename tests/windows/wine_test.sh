#!/usr/bin/env bash
# How ctest runs the Windows builds' test programs under wine, from the
# build folder (the win64 and win32 test presets; the programs' emulator,
# CMAKE_CROSSCOMPILING_EMULATOR):
#   wine_test.sh <bits> start   the fixture every run needs: a private X
#                               server with a window manager and room for
#                               the window at 144 dpi, and the build's wine
#                               prefix (wineprefix/) with wine's Tahoma, at
#                               96 dpi
#   wine_test.sh <bits> run <program> [arguments...]
#                               one run of the program under the build's
#                               wine at the screen resolution
#                               SORTDEMO_WINE_DPI (96 unless set), through
#                               wine_run (scripts/lib/wine-runs.sh): a run
#                               that fails or hangs says what it left
#   wine_test.sh <bits> end     the prefix back at 96 dpi, its wine ended,
#                               the X server stopped, the screenshots cut
#                               down to PNG, how often a kill ended wine
#                               and how often wine failed to start a
#                               program (which wine_run runs again)
# <bits> is 64 (the machine's wine64) or 32 (scripts/wine32.sh). What the
# runs share is kept in wine-tests/ of the build folder: the display, the
# resolution set last, wine's logs, the whole-screen shots of failures.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bits=$1 action=$2
shift 2
build=$PWD
state=$build/wine-tests
source "$root/scripts/lib/private-x.sh"
source "$root/scripts/lib/wine-prefix.sh"
source "$root/scripts/lib/wine-runs.sh"

case $bits in
  64) wine=(/usr/lib/wine/wine64) wineserver=(/usr/lib/wine/wineserver) ;;
  32) wine=(bash "$root/scripts/wine32.sh") wineserver=(bash "$root/scripts/wine32.sh" --wineserver) ;;
  *)
    echo "wine_test.sh: 64 or 32, not $bits" >&2
    exit 2
    ;;
esac
export WINEPREFIX=$build/wineprefix WINEARCH=win$bits
# Wine's own output goes to each run's log: its errors, each line with the
# time and the process and thread.
export WINEDEBUG=-all,err+all,+timestamp,+pid WINEDLLOVERRIDES="mscoree,mshtml="
wine_logs=$state/wine-logs
wine_kills_file=$state/kills
wine_restarts_file=$state/restarts
wine_runs=$(ls "$wine_logs" 2>/dev/null | grep -c '\.log$' || true)

# The screen resolution wine gives its programs: it reads this value before
# the machine-wide one. As a Windows user signs out for a new resolution,
# wine's own processes end before the next program starts them again (each
# run waits for that); those that ran on would keep their monitors at the
# old one.
set_dpi() {
  [ "$(cat "$state/dpi" 2>/dev/null)" != "$1" ] || return 0
  wine_run "setting wine's resolution to $1 dpi" 120 "$build" \
    reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null || return 1
  echo "$1" >"$state/dpi"
}

use_display() {
  DISPLAY=$(cat "$state/display" 2>/dev/null) || {
    echo "wine_test.sh: no display of the Windows tests; ctest starts it (windows_wine_start)" >&2
    exit 1
  }
  export DISPLAY
}

case $action in
  start)
    if [ -f "$state/x-pids" ]; then
      # What a run cut short left.
      kill $(cat "$state/x-pids") 2>/dev/null || true
    fi
    # The last run's logs and shots stay beside the new ones, for a
    # failure that the next run would otherwise wipe out.
    rm -rf "$state.last"
    [ ! -d "$state" ] || mv "$state" "$state.last"
    mkdir -p "$wine_logs"
    rm -f "$build"/*.bmp "$build"/*.png
    # A build with coverage counters (the win64-coverage preset) counts
    # this run's tests alone.
    find "$build" -name '*.gcda' -delete
    # The server and its window manager outlive this step, for the runs.
    PRIVATE_X_SCREEN=2560x1600x24 start_private_x wm
    echo "$DISPLAY" >"$state/display"
    echo "${private_x_pids[*]}" >"$state/x-pids"
    # A new prefix takes a while to make; later runs reuse it.
    [ -f "$WINEPREFIX/system.reg" ] || echo "(making the $bits-bit wine prefix)"
    prepare_wine_prefix "${wine[@]}" || {
      echo "FAIL $bits-bit: wine's Tahoma in the prefix"
      exit 1
    }
    wine_session_ended || wine_end_all "making the prefix"
    set_dpi 96 || exit 1
    echo "ok   $bits-bit wine on $DISPLAY, prefix $WINEPREFIX, with wine's Tahoma, at 96 dpi"
    ;;
  run)
    use_display
    # wine_run and what it calls run with -e off, as the lane's other
    # callers run them: a failed look inside it must not end this script
    # before it has explained the failure and ended the run's wine.
    status=0
    set_dpi "${SORTDEMO_WINE_DPI:-96}" || exit 1
    wine_run "$bits-bit: ${1##*/} ${*:2} at ${SORTDEMO_WINE_DPI:-96} dpi" 240 "$build" "$@" || status=$?
    exit "$status"
    ;;
  end)
    status=0
    if use_display; then
      set_dpi 96 || status=1
      wine_end_all "ending the lane" || status=1
      kill $(cat "$state/x-pids") 2>/dev/null || true
    fi
    # Whole-screen shots, cut down to the windows on the black root.
    for shot in "$build"/*.bmp; do
      [ -f "$shot" ] || continue
      png=${shot%.bmp}.png
      convert "$shot" -trim +repage "$png" && rm "$shot"
      echo "screenshot: ${png#"$root"/}"
    done
    # A run whose wine had to be killed has already failed; the count says
    # how often that happened.
    kills=$(cat "$state/kills" 2>/dev/null | wc -l || true)
    restarts=$(cat "$state/restarts" 2>/dev/null | wc -l || true)
    echo "$bits-bit: wine ended by a kill: $kills time(s); run again after wine failed to start it: $restarts time(s)"
    exit "$status"
    ;;
  *)
    echo "wine_test.sh: start, run or end, not $action" >&2
    exit 2
    ;;
esac
