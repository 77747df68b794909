#!/usr/bin/env bash
# check_seam.sh <compiler> <repository root> <back-end library>...
# NM names the symbol lister for the libraries' format (default: nm). A
# compiler of "-" leaves out the first check, for a build whose own
# compilation of those sources already shows it.
# The layer's one seam, kept sealed:
# - every portable source (the component model, the form language, the
#   shared start-up, the headless back end, the program's own code and the
#   sort) compiles with the repository root as its only include directory;
# - no include runs from the layer above the seam (or from the program) into
#   a back end's folder, and neither the seam nor a back end includes
#   anything of the layer above the seam;
# - no back-end library refers to anything of the layer above the seam: its
#   undefined symbols in namespace ui are its own or the seam's.
set -euo pipefail
cxx=$1 root=$2
shift 2
failures=0

cd "$root"
if [ "$cxx" = - ]; then
  echo "--   the portable sources' compilation is not checked here"
else
  compile_alone() {
    "$cxx" -std=c++20 -fsyntax-only -I"$root" "$1" 2>&1 >/dev/null | head -3 | sed "s|^|FAIL $1: |"
  }
  export -f compile_alone
  export cxx root
  refused=$(printf '%s\n' ui/core/*.cpp ui/forms/*.cpp ui/entry/ProgramEntry.cpp ui/backend/fake/*.cpp app/*.cpp demo/*.cpp |
    xargs -P "$(nproc)" -I{} bash -c 'compile_alone {}')
  if [ -n "$refused" ]; then
    echo "$refused"
    failures=$((failures + 1))
  else
    echo "ok   every portable source compiles with the repository root alone"
  fi
fi

upward=$(grep -nE '^#include "ui/backend/' ui/core/* ui/forms/* ui/entry/* ui/seam/* app/*.{h,cpp} || true)
upward+=$(grep -nE '^#include "ui/(core|forms|entry)/' ui/seam/* ui/backend/*/* || true)
if [ -n "$upward" ]; then
  echo "FAIL an include runs against the arrows: $upward"
  failures=$((failures + 1))
else
  echo "ok   the core, the form language and the program include no back end; the seam and the back ends include none of them"
fi

# The plain value types that the seam's folder declares.
seam_types=$(grep -ohE '^(struct|class|enum) [A-Za-z_]+' ui/seam/*.h | awk '{print $2}' | sort -u | paste -sd'|')
for library in "$@"; do
  # Their own namespace (ui::qt, ui::win32, ui::fake), the seam's, and the
  # plain value types the seam names.
  above=$("${NM:-nm}" -C -u "$library" | grep -o 'ui::[A-Za-z_:]*' | sort -u |
    grep -Ev "^ui::(backend|qt|win32|fake|web)::|^ui::Exception|^ui::($seam_types)\$" || true)
  if [ -n "$above" ]; then
    echo "FAIL $(basename "$library") refers to the layer above the seam: $above"
    failures=$((failures + 1))
  else
    echo "ok   $(basename "$library") refers to nothing above the seam"
  fi
done

[ "$failures" -eq 0 ]
