# Sourced: install_web_node_packages installs the node packages that the web
# tests and the web benchmark use (tests/e2e/web), exactly as locked.
install_web_node_packages() {
  local folder=tests/e2e/web
  local stamp=$folder/node_modules/.sortdemo-lock
  # npm ci starts from nothing each time; with the same lock file as last
  # time, what it installed then is kept.
  if cmp -s "$folder/package-lock.json" "$stamp" 2>/dev/null; then
    return 0
  fi
  (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$folder/package-lock.json" "$stamp"
}
