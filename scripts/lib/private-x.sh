# Sourced by the scripts that need a display of their own.
#   start_private_x [wm]         Xvfb on a free display, exported as DISPLAY;
#                                with "wm", openbox on it too (title bars, focus),
#                                returned from once openbox frames a new window;
#                                fails if the server does not come up, or openbox
#                                takes no window within PRIVATE_X_WM_PATIENCE
#                                seconds (default 60: emulated, it starts slowly)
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
    private_x_await_wm "${PRIVATE_X_WM_PATIENCE:-60}" || return 1
  fi
}

# openbox names itself on the root window before it handles map requests,
# and a window mapped in between is never shown: it is ready once a probe
# window, mapped again on each try, sits in a frame of openbox's.
private_x_await_wm() {
  local patience=$1 wm=${private_x_pids[-1]} probe probe_name=sortdemo-wm-probe-$$ framed=
  # exec'd without the caller's exit trap, which it would run when ended
  (trap - EXIT; exec xev -name "$probe_name" -geometry 1x1+0+0 >/dev/null 2>&1) &
  probe=$!
  for _ in $(seq $((patience * 10))); do
    kill -0 "$wm" 2>/dev/null || break
    if private_x_framed "$probe_name"; then
      framed=1
      break
    fi
    sleep 0.1
  done
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  [ -n "$framed" ] && return 0
  if kill -0 "$wm" 2>/dev/null; then
    echo "openbox took no window on $DISPLAY within $patience s" >&2
  else
    echo "openbox ended before it took a window on $DISPLAY" >&2
  fi
  return 1
}

# private_x_framed <name>: the window of that name is viewable in a frame
# (its parent is not the root); if it is still the root's, it is mapped
# again for the manager to take.
private_x_framed() {
  local id
  id=$(xdotool search --name "^$1\$" 2>/dev/null | head -1)
  [ -n "$id" ] || return 1
  if xwininfo -id "$id" -tree 2>/dev/null | grep -q 'Parent window id: .*(the root window)'; then
    xdotool windowmap "$id" 2>/dev/null || true
    return 1
  fi
  xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'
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
