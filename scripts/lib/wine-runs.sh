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
#                             file $wine_restarts_file if set); a process of
#                             the session that crashed is named, whatever
#                             the exit code
#   wine_explain <what> <log> <shot>
#                             after a failed run: what was still running
#                             and where it waits, the last lines of wine's
#                             output in <log>, and a shot of the whole
#                             screen to <shot>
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

# Per process: the number of its threads in each wait channel. A process
# stuck between a fork and its exec shows its parent's command line and
# other waits than the programs that wine runs.
wine_waits() {
  local pid
  for pid in $(wine_pids); do
    echo "   $pid: $(for task in /proc/"$pid"/task/*; do
      cat "$task/wchan" 2>/dev/null
      echo
    done | sort | uniq -c | awk '{ if (NR > 1) printf ", "; printf "%s x%s", ($2 == "" ? "running" : $2), $1 }')"
  done
}

wine_explain() {
  local what=$1 log=$2 shot=$3
  {
    echo "---- $what: what was still running"
    wine_tree
    echo "---- $what: where each waits (its threads' wait channels in the kernel)"
    wine_waits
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
# Two faults of wine's own start, never of the program, make a run that
# says so and runs once more (counted in wine_restarts, and a line in the
# file $wine_restarts_file if set); a second one in a row fails as any
# other failure:
# - wine64's loader finds the fixed address of the page that every process
#   shares with wineserver already taken (STATUS_CONFLICTING_ADDRESSES,
#   c0000018): no program starts (seen once in many hundreds of starts);
# - under emulation, the session never finishes starting: a process that
#   wine forks to start one of the session's services (it forks twice and
#   then runs the new program) stays stuck between its fork and its exec,
#   an orphan with its parent's command line that is no client of
#   wineserver (so wineserver -k does not end it), and wineboot --init,
#   which starts the session, waits for it for ever; the program, whose
#   start waits for wineboot, prints nothing. A healthy session's wineboot
#   --init ends within seconds (6 s here under emulation); one still
#   running after wine_boot_limit seconds (120 unless set) ends the run.
wine_startup_fault='failed to map the shared user data'
wine_boot_limit=${wine_boot_limit:-120}
wine_restarts=0
wine_run() {
  local status
  wine_run_once "$@" && return 0 || status=$?
  if [ -n "$wine_start_fault" ]; then
    {
      echo "!!   $1: $wine_start_fault:"
      echo "!!   a fault of wine's own start, before the program ran; running it once more"
    } >&2
    wine_restarts=$((wine_restarts + 1))
    [ -z "${wine_restarts_file:-}" ] || echo "$1" >>"$wine_restarts_file"
    wine_run_once "$@" && return 0 || status=$?
  fi
  return "$status"
}

# Whether the prefix's session is still starting: its wineboot --init runs.
wine_booting() {
  local pid
  for pid in $(wine_pids); do
    tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q 'wineboot\.exe --init' && return 0
  done
  return 1
}

wine_runs=${wine_runs:-0}
wine_run_once() {
  local what=$1 seconds=$2 folder=$3 status log shot pid watchdog
  shift 3
  wine_start_fault=
  log=$wine_logs/$((++wine_runs)).log
  if ! wine_session_ended; then
    echo "!!   before $what: the last run's wine did not end by itself" >&2
    wine_explain "the last run before $what" /dev/null "$wine_logs/failure-$wine_runs-before.png"
    wine_end_all || true
  fi
  shot=${wine_logs%/*}/failure-$wine_runs.png
  (cd "$folder" && exec "${wine[@]}" "$@" 2>"$log") &
  pid=$!
  # At the session's start limit, and at the deadline: what the run is
  # stuck in, before it is ended.
  (
    for ((tick = 1; tick <= seconds * 2; tick++)); do
      sleep 0.5
      if [ "$tick" -eq $((wine_boot_limit * 2)) ] && wine_booting; then
        : >"$log.boot"
        break
      fi
    done
    {
      if [ -f "$log.boot" ]; then
        echo "!!   $what: wine's session still starting after $wine_boot_limit s (wineboot --init running)"
      else
        echo "!!   $what: still running after $seconds s"
      fi
      wine_explain "$what" "$log" "$shot"
    } >"$log.stuck" 2>&1
    kill -TERM "$pid"
    for _ in $(seq 20); do
      kill -0 "$pid" 2>/dev/null || exit 0
      sleep 0.5
    done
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
    [ ! -f "$log.boot" ] ||
      wine_start_fault="wine's session did not finish starting within $wine_boot_limit s (a process stuck in its start, above)"
    return 124
  fi
  # A process of the session that crashed (the program, or one of wine's
  # own, such as the installer's service) says so in the log, whatever the
  # run's exit code: its lines are shown, as what follows may be its trace.
  if grep -qE "Unhandled (page fault|exception|stack overflow)|starting debugger" "$log" 2>/dev/null; then
    echo "!!   $what: a process of its wine session crashed (${log#"${root:-}"/}):" >&2
    grep -E "Unhandled|starting debugger" "$log" | head -n 5 | cut -c1-300 | sed 's/^/   /' >&2
  fi
  # Even a code the caller expects: one from wine's loader is none of the program's.
  if [ "$status" -ne 0 ] && grep -qF "$wine_startup_fault" "$log" 2>/dev/null; then
    wine_start_fault="wine failed to start it (\"$wine_startup_fault\" in its log)"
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
