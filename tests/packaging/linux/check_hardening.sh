#!/usr/bin/env bash
# check_hardening.sh <executable> <compile_commands.json>
# Checks that a Linux executable was built hardened, read back from the file
# (binutils' readelf and objdump, and devscripts' hardening-check): PIE,
# full RELRO with immediate binding, stack protector, fortified calls, a
# non-executable stack, stack clash and control-flow protection in every
# C++ unit (as its debug information records the switches), the standard
# library's checks (_GLIBCXX_ASSERTIONS calls its assertion handler). And
# that every compile command of the program's own code carries Debian's
# build flags (dpkg-buildflags with hardening=+all), such as
# -Werror=format-security, which leave no trace in the file.
set -u
file=$1 commands=$2
failed=0
check() { # check <what> <command...>
  if "${@:2}" >/dev/null 2>&1; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}
header=$(readelf -h "$file")
dynamic=$(readelf -d "$file")
segments=$(readelf -lW "$file")
symbols=$(readelf -sW --dyn-syms "$file")
producers=$(readelf --debug-dump=info "$file" 2>/dev/null | grep -F 'DW_AT_producer' | grep -F 'GNU C++' | sort -u)

check "position-independent executable" grep -Eq 'Type:[[:space:]]+DYN' <<<"$header"
check "PIE flag" grep -Eq 'FLAGS_1.*PIE' <<<"$dynamic"
check "RELRO segment" grep -q 'GNU_RELRO' <<<"$segments"
check "immediate binding" grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic"
check "stack protector" grep -q '__stack_chk_fail' <<<"$symbols"
check "fortified library calls" grep -Eq '__[a-z]+_chk' <<<"$symbols"
check "non-executable stack" grep -Eq 'GNU_STACK.* RW ' <<<"$segments"
check "the standard library's assertions (std::__glibcxx_assert_fail)" \
  grep -q '_ZSt21__glibcxx_assert_failPKciS0_S0_' <<<"$symbols"
every_unit() { # every_unit <switch>: each C++ unit's recorded switches hold it
  [ -n "$producers" ] && ! grep -vqF -- " $1" <<<"$producers"
}
check "stack clash protection in every C++ unit" every_unit -fstack-clash-protection
case $(sed -n 's/^ *Machine: *//p' <<<"$header") in
  *X86-64* | *80386*)
    check "control-flow protection in every C++ unit" every_unit -fcf-protection ;;
  AArch64)
    check "branch protection in every C++ unit" every_unit -mbranch-protection=standard ;;
esac
# hardening-check reads the same (and its own way); its stack clash check
# finds nothing to look at in a program without frames of 4 KiB or more,
# and says "unknown" rather than failing.
# Its control-flow check asks for the x86 note that marks the whole program,
# which the linker leaves out: the C library's start-up files of Debian 12
# are built without the protection. The check above reads it unit by unit.
# Debian 13's asks for arm64's branch protection on every machine, x86 too;
# the check above reads that where it applies.
options=(--nocfprotection)
hardening-check --help 2>&1 | grep -q -- --nobranchprotection && options+=(--nobranchprotection)
check "hardening-check finds nothing missing" hardening-check "${options[@]}" "$file"

debian_flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS
               DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
debian_flags() { # each of Debian's flags but those of debugging, optimisation and paths
  local flag
  for flag in $debian_flags; do
    case $flag in -g | -O* | -ffile-prefix-map=* | -fdebug-prefix-map=*) ;; *) echo "$flag" ;; esac
  done
}
own_commands() {
  python3 - "$commands" <<'PY'
import json, sys
for entry in json.load(open(sys.argv[1])):
    if '/tests/' not in entry['file'] and '/bench/' not in entry['file']:
        print(entry['command'])
PY
}
commands_missing() { # the program's compile commands that lack <flag>
  case $1 in
    # A release whose Debian asks for a higher fortify level than the
    # program's 2 (-D_FORTIFY_SOURCE=3) is given 2 at least.
    -D_FORTIFY_SOURCE=*) own_commands | grep -vE -- ' -D_FORTIFY_SOURCE=[2-9] ' ;;
    *) own_commands | grep -vF -- " $1 " ;;
  esac
}
compiled=$(own_commands | wc -l)
check "the program's own code has compile commands ($compiled)" test "$compiled" -gt 0
for flag in $(debian_flags); do
  check "Debian's $flag in every compile command of the program" test -z "$(commands_missing "$flag")"
done
exit $failed
