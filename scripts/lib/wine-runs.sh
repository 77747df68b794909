# Sourced by scripts/test-windows.sh and tests/windows/wine_test.sh: what a wine prefix has running, and
# how a run that failed tells what it left behind. Uses the caller's arrays
# wineserver (the command of the lane's wineserver) and $WINEPREFIX.
#   wine_pids                 every process of $WINEPREFIX's wine: its
#                             programs, wineserver, and the emulator or
#                             namespace that runs them
#   wine_tree                 those, as a tree with their ages in seconds
#   wine_session_ended        waits until the prefix's wine session has
#                             ended by itself; fails after a minute
#   wine_end_all [what]       ends them all, wineserver included, and says
#                             which ones only a kill ended (counted in
#                             wine_kills, and a line in the file
#                             $wine_kills_file if set); fails if any is left
#   wine_run <what> <seconds> <folder> <wine arguments...>
#                             one run of the caller's wine command (array
#                             wine), logged to the folder wine_logs; run
#                             once more if wine itself failed to start it
#                             (counted in wine_restarts, and a line in the
#                             file $wine_restarts_file if set)
#   wine_explain <what> <log> <shot>
#                             after a failed run: what was still running,
#                             the last lines of wine's output in <log>, and
#                             a shot of the whole screen to <shot>
# What they report goes to stderr, what the programs print to stdout.

# A wine program's own processes: the loader (or qemu-i386 running it),
# wineserver, and the namespace that wine32.sh starts them in; the shells
# and tools of this script share the environment but are none of these.
wine_pids() {
  local exe pid
  # One look at every process's program first: reading each one's
  # environment would take seconds on a busy machine.
  find /proc -mindepth 2 -maxdepth 2 -name exe \( -lname '*/wine' -o -lname '*/wine64' -o -lname '*/wine-preloader' \
    -o -lname '*/wine64-preloader' -o -lname '*/wineserver' -o -lname '*/wineserver64' -o -lname '*/qemu-i386' \
    -o -lname '*/unshare' \) 2>/dev/null |
    while read -r exe; do
      pid=${exe#/proc/}
      pid=${pid%/exe}
      if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        echo "$pid"
      fi
    done
  # The list is the answer: a process that ends while find walks /proc
  # makes find fail, and that says nothing of the prefix.
  return 0
}

wine_tree() {
  local pids
  pids=$(wine_pids | paste -sd,)
  if [ -z "$pids" ]; then
    echo "   (nothing)"
  else
    ps --forest -o pid=,ppid=,etimes=,stat=,args= -p "$pids" | cut -c1-220 | sed 's/^/   /'
  fi
}

# A run started while the last one's session is still closing joins a
# wineserver that is already ending its services and desktop. And a kill
# while a session still starts can miss a process that wine has forked but
# that has not yet reached wineserver: that one then starts a wineserver of
# its own, and the next run joins that half-made session. So runs wait for
# the session to end by itself: wineserver ends when its last program has.
wine_session_ended() {
  timeout 60 "${wineserver[@]}" -w 2>/dev/null || return 1
  # wineserver is gone; the last of its processes may still be exiting.
  for _ in $(seq 50); do
    [ -n "$(wine_pids)" ] || return 0
    sleep 0.2
  done
  return 1
}

wine_kills=0
wine_end_all() {
  local left what_ended=${1:-wine}
  timeout 60 "${wineserver[@]}" -k >/dev/null 2>&1 || true
  # wineserver -k returns before the processes it killed are gone.
  for _ in $(seq 100); do
    [ -n "$(wine_pids)" ] || return 0
    sleep 0.1
  done
  echo "!!   left running after wineserver -k, now killed:" >&2
  wine_tree >&2
  wine_kills=$((wine_kills + 1))
  # Runs in processes of their own count in a file.
  [ -z "${wine_kills_file:-}" ] || echo "$what_ended" >>"$wine_kills_file"
  left=$(wine_pids)
  # shellcheck disable=SC2086 # one pid a word
  [ -z "$left" ] || kill -KILL $left 2>/dev/null || true
  sleep 1
  if [ -n "$(wine_pids)" ]; then
    echo "!!   still running after a kill:" >&2
    wine_tree >&2
    return 1
  fi
}

wine_explain() {
  local what=$1 log=$2 shot=$3
  {
    echo "---- $what: what was still running"
    wine_tree
    echo "---- $what: the last lines of wine's output (${log#"${root:-}"/})"
    if [ -s "$log" ]; then
      tail -n 40 "$log" | cut -c1-300 | sed 's/^/   /'
    else
      echo "   (none)"
    fi
    if import -window root "$shot" 2>/dev/null; then
      echo "---- $what: the whole screen: ${shot#"${root:-}"/}"
    else
      echo "---- $what: no screenshot (import failed)"
    fi
  } >&2
}

# wine_run <what> <seconds> <folder> <wine arguments...>: one run of wine
# in <folder>, its own output to the terminal and wine's to a log of its
# own; it starts and ends with no other wine of the prefix running. One
# that fails (ends with a code other than those of the regular expression
# $wine_ok, 0 unless set) or outlasts its time says what it left (see
# wine_explain), keeps a shot of the whole screen beside the
# lane's others, and all of the prefix's wine ends with it. Returns the
# exit code.
#
# Now and then wine64 cannot start a process at all: its loader finds the
# fixed address of the page that every process shares with wineserver
# already taken (STATUS_CONFLICTING_ADDRESSES, c0000018; seen once in
# many hundreds of starts). The program never ran, so such a run says so
# and runs once more; a second one in a row fails as any other failure.
wine_startup_fault='failed to map the shared user data'
wine_restarts=0
wine_run() {
  local status log
  wine_run_once "$@" && return 0 || status=$?
  # Even a code the caller expects: one from wine's loader is none of the program's.
  log=$wine_logs/$wine_runs.log
  if [ "$status" -ne 124 ] && grep -qF "$wine_startup_fault" "$log" 2>/dev/null; then
    {
      echo "!!   $1: wine failed to start it (\"$wine_startup_fault\", a fault of wine's"
      echo "!!   loader before any program ran); running it once more"
    } >&2
    wine_restarts=$((wine_restarts + 1))
    [ -z "${wine_restarts_file:-}" ] || echo "$1" >>"$wine_restarts_file"
    wine_run_once "$@" && return 0 || status=$?
  fi
  return "$status"
}

wine_runs=${wine_runs:-0}
wine_run_once() {
  local what=$1 seconds=$2 folder=$3 status log shot pid watchdog
  shift 3
  log=$wine_logs/$((++wine_runs)).log
  if ! wine_session_ended; then
    echo "!!   before $what: the last run's wine did not end by itself" >&2
    wine_explain "the last run before $what" /dev/null "$wine_logs/failure-$wine_runs-before.png"
    wine_end_all || true
  fi
  shot=${wine_logs%/*}/failure-$wine_runs.png
  (cd "$folder" && exec "${wine[@]}" "$@" 2>"$log") &
  pid=$!
  # At the deadline, what the run is stuck in, before it is ended.
  (
    for _ in $(seq $((seconds * 2))); do sleep 0.5; done
    {
      echo "!!   $what: still running after $seconds s"
      wine_explain "$what" "$log" "$shot"
    } >"$log.stuck" 2>&1
    kill -TERM "$pid"
    sleep 10
    kill -KILL "$pid"
  ) 2>/dev/null &
  watchdog=$!
  status=0
  wait "$pid" || status=$?
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  if [ -f "$log.stuck" ]; then
    cat "$log.stuck" >&2
    wine_end_all || true
    return 124
  fi
  if [[ $status =~ ^(${wine_ok:-0})$ ]]; then
    wine_session_ended && return "$status"
    echo "!!   $what: its wine did not end by itself" >&2
    status=125
  fi
  wine_explain "$what" "$log" "$shot"
  wine_end_all || true
  return "$status"
}
