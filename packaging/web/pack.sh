#!/usr/bin/env bash
# pack.sh <page folder> <archive> <version>: the web page as a release file,
# <archive> (.tar.gz): sortdemo-web-<version>/site/, the page's folder as a
# static web server serves it, and sortdemo-web-<version>/nginx.conf, the
# settings that serve it (the page's content policy as a header). Its bytes
# depend on those files' contents alone: names in order, every file with
# the last commit's time (SOURCE_DATE_EPOCH, if set, wins), no owner, fixed
# modes, gzip with no name or time of its own.
set -euo pipefail
site=$(realpath "$1") archive=$2 version=$3
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$(dirname "$0")" log -1 --format=%ct)}
top=sortdemo-web-$version
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/$top"
cp -R "$site" "$work/$top/site"
cp "$site.nginx.conf" "$work/$top/nginx.conf"
# Nothing in it is a program (the linker leaves the .wasm executable).
find "$work/$top" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
tar --create --sort=name --format=gnu --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
    -C "$work" "$top" | gzip -9 -n >"$archive.new"
mv "$archive.new" "$archive"
