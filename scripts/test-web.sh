#!/usr/bin/env bash
# Builds the web page (the web preset: build/web) and the broken-form page,
# installs the tests' node packages as locked (npm ci), and runs the page's
# tests in headless chromium. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

bash scripts/install-deps.sh web

echo "== Web build"
cmake --preset web >/dev/null
cmake --build --preset web

echo "== The tests' node packages"
# npm ci starts from nothing each time; a second run with the same lock file
# keeps what the first installed.
e2e=tests/e2e/web
stamp=$e2e/node_modules/.sortdemo-lock
if ! cmp -s "$e2e/package-lock.json" "$stamp" 2>/dev/null; then
  (cd "$e2e" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$e2e/package-lock.json" "$stamp"
else
  echo "up to date"
fi

echo "== Web tests in headless chromium"
ctest --preset web
echo "== Web: passed in $((SECONDS - start)) s; screenshots in build/web/screenshots"
