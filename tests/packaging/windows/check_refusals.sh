#!/usr/bin/env bash
# check_refusals.sh <python> <mingw g++> <scratch folder>: the file checks
# (check_pe.py) refuse a program that needs the C++ runtime's DLLs, and one
# built without ASLR and no-execute data; the zip's checks (check_zip.py)
# refuse a program that carries debug information and symbols. Each is
# built here from a small source with the 64-bit compiler.
set -uo pipefail
python=$1 cxx=$2 out=$3
here=$(dirname "$0")
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
mkdir -p "$out"

echo "== The file checks refuse a program that needs the C++ runtime's DLLs"
"$cxx" -O1 "$here/dynamic_runtime.cpp" -o "$out/dynamic_runtime.exe" || exit 1
if refusal=$("$python" "$here/check_pe.py" "$out/dynamic_runtime.exe" amd64 --name dynamic_runtime.exe); then
  fail "check_pe.py accepted a program that imports the C++ runtime"
elif grep -q '^FAIL imports system DLLs only: .*libstdc++-6.dll' <<<"$refusal"; then
  echo "ok   refused: $(grep '^FAIL imports' <<<"$refusal")"
else
  echo "$refusal"
  fail "check_pe.py refused the program, but not for its imports"
fi

echo "== The file checks refuse a program built without ASLR and no-execute data"
"$cxx" -O1 -static "$here/dynamic_runtime.cpp" -o "$out/unhardened.exe" \
  -Wl,--disable-dynamicbase,--disable-nxcompat,--disable-high-entropy-va,--disable-reloc-section || exit 1
refusal=$("$python" "$here/check_pe.py" "$out/unhardened.exe" amd64 --name unhardened.exe || true)
for refused in IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE IMAGE_DLLCHARACTERISTICS_NX_COMPAT \
  IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA 'a base relocation directory'; do
  if grep -q "^FAIL $refused" <<<"$refusal"; then
    echo "ok   refused: $(grep "^FAIL $refused" <<<"$refusal")"
  else
    fail "check_pe.py did not refuse a program without $refused"
  fi
done
echo "== The zip checks refuse a SortDemo.exe that carries debug information and symbols"
mkdir -p "$out/unstripped"
"$cxx" -g -O1 -static "$here/dynamic_runtime.cpp" -o "$out/unstripped/SortDemo.exe" || exit 1
rm -f "$out/unstripped/SortDemo.zip"
(cd "$out/unstripped" && zip -q -X SortDemo.zip SortDemo.exe) || exit 1
refusal=$("$python" "$here/check_zip.py" "$out/unstripped/SortDemo.zip" "$out/unstripped/SortDemo.exe" 1.0.0 || true)
for refused in 'SortDemo.exe carries no debug information' 'SortDemo.exe carries no symbols' \
  'SortDemo.exe names its debug file'; do
  if grep -q "^FAIL $refused" <<<"$refusal"; then
    echo "ok   refused: $(grep "^FAIL $refused" <<<"$refusal")"
  else
    fail "check_zip.py did not refuse: $refused"
  fi
done
[ "$failures" -eq 0 ]
