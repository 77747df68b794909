# Sourced by the scripts that run the Windows build under wine in a prefix
# of their own (the tests, the screenshots, the benchmark).
#   prepare_wine_prefix <wine...>
#                         makes $WINEPREFIX with that wine command when it
#                         is not there yet, and gives it the fonts Windows
#                         has and the form asks for; fails if it cannot
#   wine_prefix_has_fonts [prefix]
#                         whether the prefix (default $WINEPREFIX) has them
#
# The form's Tahoma: wine's own, from Debian's fonts-wine, which is what the
# release ships with its wine. Wine 10 finds it in wine's data folder by
# itself; Debian 12's wine 8 does not, and quietly draws the form in another
# typeface. In the prefix's Fonts folder every wine finds it, as Windows
# finds its own, and nothing outside the prefix changes.

wine_prefix_font_source=/usr/share/wine/fonts
wine_prefix_fonts=(tahoma.ttf tahomabd.ttf)

wine_prefix_has_fonts() {
  local prefix=${1:-$WINEPREFIX} font
  for font in "${wine_prefix_fonts[@]}"; do
    cmp -s "$wine_prefix_font_source/$font" "$prefix/drive_c/windows/Fonts/$font" || return 1
  done
}

prepare_wine_prefix() {
  local font folder=$WINEPREFIX/drive_c/windows/Fonts
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$@" wineboot -i >"$(dirname "$WINEPREFIX")/wineboot.log" 2>&1 || true
  fi
  for font in "${wine_prefix_fonts[@]}"; do
    if [ ! -f "$wine_prefix_font_source/$font" ]; then
      echo "prepare_wine_prefix: no $wine_prefix_font_source/$font (Debian's fonts-wine)" >&2
      return 1
    fi
  done
  wine_prefix_has_fonts && return 0
  mkdir -p "$folder"
  for font in "${wine_prefix_fonts[@]}"; do
    cp "$wine_prefix_font_source/$font" "$folder/$font"
  done
}
