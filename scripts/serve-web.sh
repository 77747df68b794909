#!/usr/bin/env bash
# Serves the built page (build/web/site) with nginx on 127.0.0.1, as it is
# deployed: the page's folder alone, with the settings the build made for it
# (build/web/site.nginx.conf, from ui/backend/web/nginx.conf.in). nginx runs
# in the foreground as this user (as nobody when run as root), with its
# configuration, pid and temporary files under <prefix> and its log on
# standard error; Ctrl+C or SIGTERM stops it, SIGHUP reads the settings again.
#   serve-web.sh [page folder] [port] [prefix] [extra settings]
# <extra settings>: a file of further server-block settings (the tests' own
# scripts beside the page's). The web tests start it on a free port.
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(realpath "${1:-build/web/site}")
port=${2:-8000}
prefix=${3:-build/web/nginx}
extra=${4:-}
if [ ! -f "$site/index.html" ] || [ ! -f "$site.nginx.conf" ]; then
  echo "serve-web.sh: no page in $site (or no $site.nginx.conf beside it): build it with cmake --build --preset web" >&2
  exit 2
fi
mkdir -p "$prefix/tmp"
prefix=$(realpath "$prefix")
# The server's root and settings are links, so that another build can be
# served by changing them and reloading (SIGHUP).
ln -sfn "$site" "$prefix/site"
ln -sfn "$site.nginx.conf" "$prefix/site.conf"
{
  echo "worker_processes 1;"
  echo "pid $prefix/nginx.pid;"
  echo "error_log stderr warn;"
  echo "events { worker_connections 256; }"
  echo "http {"
  echo "  access_log off;"
  for temp in client_body proxy fastcgi uwsgi scgi; do
    echo "  ${temp}_temp_path $prefix/tmp/$temp;"
  done
  echo "  server {"
  echo "    listen 127.0.0.1:$port;"
  echo "    server_name localhost;"
  echo "    root $prefix/site;"
  echo "    include $prefix/site.conf;"
  if [ -n "$extra" ]; then
    echo "    include $(realpath "$extra");"
  fi
  echo "  }"
  echo "}"
} >"$prefix/nginx.conf"
run=()
if [ "$(id -u)" -eq 0 ]; then
  # Not as root: nginx needs no privilege to serve a port above 1024.
  chown -R nobody:nogroup "$prefix"
  run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
[ -n "${SORTDEMO_QUIET:-}" ] || echo "Serving $site at http://127.0.0.1:$port/ (nginx; Ctrl+C stops it)" >&2
exec "${run[@]}" nginx -p "$prefix" -e stderr -c "$prefix/nginx.conf" -g 'daemon off;'
