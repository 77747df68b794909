#!/usr/bin/env bash
# Builds the web page (the web preset: build/web/site) and the broken-form
# page, installs the tests' node packages as locked (npm ci), runs the page's
# tests in headless chromium, the page served by nginx, and packs the page's
# archive from a second build (the same bytes). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/web-node-packages.sh
start=$SECONDS

bash scripts/install-deps.sh web

echo "== Web build"
cmake --preset web >/dev/null
cmake --build --preset web

echo "== The tests' node packages"
install_web_node_packages

echo "== Web tests in headless chromium, the page served by nginx"
ctest --preset web
echo "== The page's archive built again from a copy of the sources"
ctest --preset web-reproducible
echo "== Web: passed in $((SECONDS - start)) s; screenshots in build/web/screenshots"
