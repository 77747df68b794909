# The steps of a lane that goes on past a failure (sourced):
#   step <what>      prints "== <lane>: <what>" and starts the step's clock
#   step_done        prints the step's time
#   fail <what>      prints "FAIL <lane>: <what>" and records it in failures
#   lane_failed_exit prints the failures recorded, if any, and exits 1
#   lane_installed_exec <root>
#                    the Exec line of the program's desktop entry installed in
#                    <root>, its field codes (%f, %U, ...) taken out; fails
#                    saying so when there is none
#   lane_installed_ok <window>
#                    OK in the installed program's main <window>
#                    (scripts/lib/x11-windows.sh), then its exit code, which
#                    must be 0; the program is the job in $app
#   lane_apt_install <root> <deb>
#                    apt installs <deb> (a path inside <root>) with what it
#                    depends on from the archive, quietly; on a failure
#                    prints the end of apt's and dpkg's output (it is kept in
#                    <root>/tmp/apt-install.log), then fails
#   lane_cleanup_trap [command...]
#                    at the script's exit: ends the program it started ($app),
#                    its private X server (scripts/lib/private-x.sh), removes
#                    the roots it made (roots, scripts/lib/fresh-root.sh), then
#                    runs <command> (whatever else the lane set up)
# <lane> is $lane_name as it is when each is called (the fresh roots name
# their release in it); a failure is recorded with $lane_failure_prefix
# before it.
failures=()
step_start=
lane_failure_prefix=
step() {
  step_start=$SECONDS
  echo "== $lane_name: $*"
}
step_done() { echo "   done in $((SECONDS - step_start)) s"; }
fail() {
  echo "FAIL $lane_name: $*"
  failures+=("$lane_failure_prefix$*")
}
lane_failed_exit() {
  if [ ${#failures[@]} -ne 0 ]; then
    printf 'FAILED: %s\n' "${failures[@]}"
    exit 1
  fi
}

lane_installed_exec() {
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' "$1/usr/share/applications/org.sortdemo.SortDemo.desktop" | head -1)
  exec_line=${exec_line//%[a-zA-Z]/}
  if [ -z "$exec_line" ]; then
    echo "no Exec line in the installed desktop entry" >&2
    return 1
  fi
  echo "$exec_line"
}

lane_installed_ok() {
  local status=0
  click_button "$1" btnOk
  wait "$app" || status=$?
  app=
  echo "   the installed program ended with exit code $status"
  [ "$status" -eq 0 ]
}

roots=()
app=
lane_cleanup_after=()
lane_apt_install() {
  local root=$1 deb=$2
  if fresh_root_run "$root" bash -c "{ apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q '$deb' && dpkg-query -W sortdemo; } >/tmp/apt-install.log 2>&1"; then
    tail -n 1 "$root/tmp/apt-install.log"
    return 0
  fi
  echo "   apt's and dpkg's last words ($root/tmp/apt-install.log):"
  tail -n 15 "$root/tmp/apt-install.log" | sed 's/^/     /'
  echo "   space left where the root is: $(df -h --output=avail "$root" | tail -n 1)"
  return 1
}
lane_cleanup_trap() {
  lane_cleanup_after=("$@")
  lane_shell=$BASHPID
  trap lane_cleanup EXIT
}
# A job the lane started in the background is a copy of this shell with the
# same trap, and runs it when it is ended: only the lane's own shell cleans up.
lane_cleanup() {
  [ "$BASHPID" = "$lane_shell" ] || return 0
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  stop_private_x
  local root
  for root in "${roots[@]}"; do fresh_root_remove "$root"; done
  if [ ${#lane_cleanup_after[@]} -ne 0 ]; then "${lane_cleanup_after[@]}"; fi
}
