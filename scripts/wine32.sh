#!/usr/bin/env bash
# Runs a 32-bit Windows program with the private 32-bit wine that
# scripts/install-deps.sh prepares in build/wine32/, for example
#   bash scripts/wine32.sh build/win32/app/SortDemo.exe
#
#   wine32.sh PROGRAM [ARGUMENTS...]    wine, 32-bit, with these arguments
#   wine32.sh --wineserver [OPTIONS...] the wineserver of the same prefix
#                                       (-k ends its programs, -w waits for them)
#   wine32.sh --mode                    prints how 32-bit code runs here
#
# With SORTDEMO_WINE32_EMULATE=1 (for install-deps.sh too, which then
# fetches the emulator) the code is emulated even where the kernel could
# run it.
#
# The prefix is $WINEPREFIX, or build/wine32/prefix when that is unset; it
# is a 32-bit one (WINEARCH=win32). The machine's wineserver, of the same
# wine version, serves the 32-bit programs.
#
# Each run gets a mount namespace of its own in which the sysroot's 32-bit
# dynamic loader stands where 32-bit programs look for it; where the kernel
# runs no 32-bit x86 code, the namespace's own binfmt_misc instance (Linux
# 6.7 and later) hands such programs to qemu-i386. Nothing outside the
# namespace sees either.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build/wine32
sysroot=$dir/sysroot
loader=$sysroot/lib/i386-linux-gnu/ld-linux.so.2

die() {
  echo "wine32.sh: $*" >&2
  exit 1
}
[ -f "$dir/ready" ] && [ -x "$loader" ] ||
  die "no private 32-bit wine in build/wine32; run bash scripts/install-deps.sh"

# SORTDEMO_WINE32_EMULATE=1 emulates even where the kernel could run the
# code itself, to try the emulated lane on such a machine.
if [ -z "${SORTDEMO_WINE32_EMULATE:-}" ] && "$loader" --version >/dev/null 2>&1; then
  emulator=
else
  emulator=$dir/qemu-i386
  [ -x "$emulator" ] || die "this kernel runs no 32-bit x86 code and build/wine32 has no qemu-i386;" \
    "run bash scripts/install-deps.sh"
fi

case ${1:-} in
  --mode)
    if [ -n "$emulator" ]; then
      echo "emulated: $("$emulator" --version | head -1)"
    else
      echo "native"
    fi
    exit 0
    ;;
  --wineserver)
    shift
    set -- /usr/lib/wine/wineserver "$@"
    ;;
  '' | -h | --help)
    sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
    exit 2
    ;;
  *) set -- "$sysroot/usr/lib/wine/wine" "$@" ;;
esac

export WINEPREFIX=${WINEPREFIX:-$dir/prefix}
export WINEARCH=win32
# The machine's wineserver, through Debian's wrapper as its own wine64 starts it.
export WINESERVER=/usr/lib/wine/wineserver
export LD_LIBRARY_PATH=$sysroot/lib/i386-linux-gnu:$sysroot/usr/lib/i386-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# The folder in which 32-bit programs look for ld-linux.so.2: /usr/lib on a
# merged /usr.
libdir=$(realpath /lib)
interp=$dir/interp
if [ "$(readlink "$interp/ld-linux.so.2" 2>/dev/null)" != "$loader" ]; then
  mkdir -p "$interp"
  ln -sfn "$loader" "$interp/ld-linux.so.2"
fi

# Runs inside the namespace, as its root; "$@" is the command.
inside='
set -euo pipefail
mount -t overlay sortdemo-i386 -o "lowerdir=$SORTDEMO_INTERP:$SORTDEMO_LIBDIR" "$SORTDEMO_LIBDIR"
if [ -n "$SORTDEMO_EMULATOR" ]; then
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null ||
    { echo "wine32.sh: this kernel runs no 32-bit x86 code, and gives a namespace no binfmt_misc of its own (Linux 6.7 and later do)" >&2; exit 1; }
  # 32-bit x86 ELF executables and shared objects: the kernel starts the
  # emulator with the program, keeping its argv[0] (P); the emulator is
  # opened now (F).
  printf "%s" ":sortdemo-i386:M::\\x7f\\x45\\x4c\\x46\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\xfc\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:$SORTDEMO_EMULATOR:FP" \
    >/proc/sys/fs/binfmt_misc/register
fi
unset SORTDEMO_INTERP SORTDEMO_LIBDIR SORTDEMO_EMULATOR
exec "$@"
'
export SORTDEMO_INTERP=$interp SORTDEMO_LIBDIR=$libdir SORTDEMO_EMULATOR=$emulator
# --kill-child: a signal that ends this script's process ends the program too.
exec unshare --user --map-root-user --mount --fork --kill-child bash -c "$inside" wine32 "$@"
