#!/usr/bin/env bash
# lint.sh <tool> <source dir> [<compile_commands.json> [clang-tidy target]]
# Static analysis of the program's own code (app/, demo/, ui/), zero
# findings allowed; each one is mended, or suppressed where it stands with
# its reason on the same line (// NOLINT(check) reason, or
# // cppcheck-suppress id reason on the line before).
#   tidy      clang-tidy (the checks in .clang-tidy) over the files of the
#             compile database; with a target (x86_64-w64-mingw32), as the
#             compiler of that database sees the code
#   cppcheck  cppcheck over the same, with .cppcheck-suppressions
#   format    clang-format (.clang-format): every C++ file of the tree (but
#             the CMake templates, *.h.in) as it would format it
set -uo pipefail
tool=$1 source=$2 commands=${3:-} target=${4:-}
# The settings are kept for the tools of Debian 12 (clang 14's clang-tidy
# and clang-format, cppcheck 2.10): another version finds and formats
# otherwise, so there the test is skipped (77, CTest's SKIP_RETURN_CODE),
# saying so. A tool that is missing fails: install-deps.sh installs it.
for_version() { # for_version <command> <version the settings are kept for>
  local seen
  command -v "$1" >/dev/null || { echo "$1 is not installed (bash scripts/install-deps.sh)"; exit 1; }
  seen=$("$1" --version 2>&1 | grep -oE '[0-9]+(\.[0-9]+)+' | head -1)
  case $seen in
    "$2" | "$2".*) ;;
    *) echo "skipped: $1 $seen here; the settings are kept for $2 (Debian 12's)"; exit 77 ;;
  esac
}
own='/(app|demo|ui)/'
files() { # the compile database's own sources, one a line
  python3 - "$commands" "$source" <<'PY'
import json, os, sys
source = os.path.realpath(sys.argv[2])
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry['directory'], entry['file']))
    if os.path.relpath(path, source).split(os.sep)[0] in ('app', 'demo', 'ui') and path.endswith('.cpp'):
        print(path)
PY
}
case $tool in
  tidy)
    for_version clang-tidy 14
    mapfile -t sources < <(files)
    [ ${#sources[@]} -gt 0 ] || { echo "no sources of the program in $commands"; exit 1; }
    extra=()
    if [ -n "$target" ]; then
      # MinGW's target and its C++ and Windows headers, for clang (which
      # keeps its own compiler headers: GCC's intrinsics are not for it).
      extra=(-extra-arg-before=--target="$target" -extra-arg=-Wno-unknown-warning-option)
      while read -r dir; do extra+=(-extra-arg=-isystem"$dir"); done < <(
        "$target-g++-posix" -xc++ -E -v /dev/null 2>&1 | sed -n '/^#include <...>/,/^End/p' | grep '^ ' |
          grep -Ev '/include(-fixed)?$' ; echo "/usr/$target/include")
    fi
    echo "clang-tidy over ${#sources[@]} files of $commands"
    run-clang-tidy -quiet -p "$(dirname "$commands")" -header-filter="^$source$own" "${extra[@]}" "${sources[@]}" \
      >"${TMPDIR:-/tmp}/lint-tidy.$$" 2>&1
    status=$?
    grep -E '(warning|error):' "${TMPDIR:-/tmp}/lint-tidy.$$" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
    rm -f "${TMPDIR:-/tmp}/lint-tidy.$$"
    exit $status
    ;;
  cppcheck)
    for_version cppcheck 2.10
    echo "cppcheck over $commands"
    cppcheck --project="$commands" --enable=warning,performance,portability --inline-suppr --quiet \
      --std=c++20 --error-exitcode=1 --suppressions-list="$source/.cppcheck-suppressions" \
      --file-filter="$source/app/*" --file-filter="$source/demo/*" --file-filter="$source/ui/*" \
      -j "$(nproc)"
    ;;
  format)
    for_version clang-format 14
    cd "$source" || exit 1
    mapfile -t sources < <(git ls-files '*.cpp' '*.h')
    echo "clang-format over ${#sources[@]} files"
    clang-format --dry-run --Werror "${sources[@]}" 2>&1 | grep -E '^[^ ].*(warning|error):' | cut -d: -f1 | uniq -c
    [ "${PIPESTATUS[0]}" -eq 0 ]
    ;;
  *)
    echo "usage: lint.sh tidy|cppcheck|format <source dir> [compile_commands.json [target]]" >&2
    exit 2
    ;;
esac
