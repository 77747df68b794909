#!/usr/bin/env bash
# Checks that a Linux executable was built hardened, with binutils' readelf:
# PIE, full RELRO with immediate binding, stack protector, fortified calls.
set -u
file=$1
failed=0
check() { # check <what> <command...>
  if "${@:2}" >/dev/null 2>&1; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}
header=$(readelf -h "$file")
dynamic=$(readelf -d "$file")
segments=$(readelf -lW "$file")
symbols=$(readelf -sW --dyn-syms "$file")

check "position-independent executable" grep -Eq 'Type:[[:space:]]+DYN' <<<"$header"
check "PIE flag" grep -Eq 'FLAGS_1.*PIE' <<<"$dynamic"
check "RELRO segment" grep -q 'GNU_RELRO' <<<"$segments"
check "immediate binding" grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic"
check "stack protector" grep -q '__stack_chk_fail' <<<"$symbols"
check "fortified library calls" grep -Eq '__[a-z]+_chk' <<<"$symbols"
check "non-executable stack" grep -Eq 'GNU_STACK.* RW ' <<<"$segments"
exit $failed
