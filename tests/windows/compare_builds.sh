#!/usr/bin/env bash
# compare_builds.sh <win32 build> <win64 build>: same wine, same fonts, same
# screen: the two programs draw the same pixels. Reads the screenshots that
# each build's end-to-end tests left (windows_wine_end cuts them to PNG), and
# both prefixes for the form's Tahoma, wine's own, without which a wine
# draws another typeface. Not the shots with the box: in those the Sort
# array button under the pointer is drawn hot or not, as the pointer's move
# before the click was or was not handled in time.
set -uo pipefail
win32=$1 win64=$2
source "$(dirname "$0")/../../scripts/lib/wine-prefix.sh"
failures=0
if wine_prefix_has_fonts "$win32/wineprefix" && wine_prefix_has_fonts "$win64/wineprefix"; then
  echo "ok   wine's Tahoma in both wines"
else
  echo "FAIL wine's Tahoma is missing from the 32-bit or the 64-bit wine's prefix"
  failures=$((failures + 1))
fi
for shot in window window-144dpi error; do
  if differ=$(compare -metric AE "$win32/$shot.png" "$win64/$shot.png" null: 2>&1); then
    echo "ok   $shot.png: the same pixels from both"
  else
    echo "FAIL $shot.png: the 32-bit and 64-bit screenshots differ ($differ)"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
