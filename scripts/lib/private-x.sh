# Sourced by the scripts that need a display of their own.
#   start_private_x [wm]         Xvfb on a free display, exported as DISPLAY;
#                                with "wm", openbox on it too (title bars, focus);
#                                fails if the server does not come up
#   stop_private_x               ends both; call it from the caller's exit trap
#   wait_for <s> <what> <cmd...> retries the command for up to <s> seconds
# PRIVATE_X_SCREEN sets the screen (default 1280x1024x24), PRIVATE_X_LOG
# where the server's output goes (default nowhere).
#
# The server picks a free display itself (-displayfd): it takes the first
# whose abstract socket name (@/tmp/.X11-unix/X<n>, one namespace for the
# whole machine, fresh roots included) no other server holds, and clients
# connect by that name first, so each reaches its own server. -noreset:
# without it the server resets whenever its last client leaves (a window
# search by xdotool, say) and drops every connection made meanwhile, such as
# the program's own starting up ("could not connect to display").

private_x_pids=()

start_private_x() {
  local fd number=
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${PRIVATE_X_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    >"${PRIVATE_X_LOG:-/dev/null}" 2>&1 &
  private_x_pids+=($!)
  read -r -t 10 number <&"$fd" || true
  exec {fd}<&-
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=:$number
  if [ "${1:-}" = wm ]; then
    openbox >/dev/null 2>&1 &
    private_x_pids+=($!)
    sleep 0.5
  fi
}

stop_private_x() {
  local pid
  for pid in "${private_x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  private_x_pids=()
  unset DISPLAY   # its server is gone
}

wait_for() {
  local seconds=$1 what=$2
  shift 2
  for _ in $(seq $((seconds * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "timed out waiting for $what" >&2
  return 1
}
