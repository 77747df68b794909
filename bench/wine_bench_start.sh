# How bench/wine_requests.sh and bench/wine_profile.sh start: sourced with no
# arguments, it takes the caller's (64|32 RUNS OUT_DIR EXE...) and leaves the
# programs in "$@". Sets root, bits, runs and out (made, and absolute), the
# wine that runs the architecture's programs (wine: wine64, or the 32-bit
# wine of scripts/wine32.sh), a prefix of their own in OUT_DIR, and sources
# the private X server's, the window helpers' and the prefix's functions.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bits=$1 runs=$2 out=$3
shift 3
source "$root/scripts/lib/private-x.sh"
source "$root/scripts/lib/x11-windows.sh"
source "$root/scripts/lib/wine-prefix.sh"

if [ "$bits" = 64 ]; then
  wine=(/usr/lib/wine/wine64)
else
  wine=(bash "$root/scripts/wine32.sh")
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
export WINEPREFIX=$out/prefix$bits WINEARCH=win$bits WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
