#!/usr/bin/env bash
# check_reproducible.sh <build dir> <folder for a copy> <version>
# Packs the web page's archive from the build; copies the sources into the
# other folder (new file times, another path), builds the page there and
# packs it too: the two archives must be the same bytes. Both carry the last
# commit's time, as scripts/package.sh gives them.
set -euo pipefail
cd "$(dirname "$0")/../../.."
source scripts/lib/source-copy.sh
build=$(realpath "$1") copy=$2 version=$3
archive=sortdemo-web-$version.tar.gz
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

copy_sources "$copy"
cmake --build "$build" --target sortdemo_web_archive >/dev/null
(cd "$copy" && cmake --preset web >/dev/null && cmake --build --preset web --target sortdemo_web_archive >/dev/null)
first=$build/$archive second=$copy/build/web/$archive

failed=0
if cmp -s "$first" "$second"; then
  echo "ok   $archive from $copy/build/web is the one from $1, byte for byte"
else
  echo "FAIL $archive from $copy/build/web differs from the one from $1"
  # Which file in it.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/first" "$work/second"
  tar -xzf "$first" -C "$work/first"
  tar -xzf "$second" -C "$work/second"
  diff -r "$work/first" "$work/second" | head -20 || true
  failed=1
fi
echo "$((1 - failed)) passed, $failed failed"
exit $failed
