#!/usr/bin/env bash
# wine_run (scripts/lib/wine-runs.sh) with a stand-in for wine that plays
# a script of outcomes, one per start: a run that wine itself failed to
# start, or whose session never finished starting, is run once more,
# loudly and counted; nothing else is.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY # no screenshots of this machine's screen

# The stand-in: each start takes the next line of $work/plan and says it
# was started in $work/starts.
cat >"$work/fake-wine" <<'FAKE'
#!/usr/bin/env bash
plan=$FAKE_WORK/plan
step=$(head -n 1 "$plan")
sed -i 1d "$plan"
echo "$*" >>"$FAKE_WORK/starts"
rm -f "$FAKE_WORK/booting"
case $step in
  fault)
    echo "0123.456:0020:0024:err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2
    exit 1 ;;
  boot-stuck) # the session's start never ends
    : >"$FAKE_WORK/booting"
    exec sleep 60 ;;
  stuck) # the program itself never ends
    exec sleep 60 ;;
  *) exit "$step" ;;
esac
FAKE
chmod +x "$work/fake-wine"

# case <name> <plan, one outcome a word> <wine_ok> <expected status> <expected starts> <expected restarts>
# Prints one line, "ok ..." or "FAIL ...". Each case has a folder of its
# own, so that the cases, which mostly wait for wine_run's time limits, can
# run side by side.
case_() {
  local name=$1 plan=$2 ok=$3 want_status=$4 want_starts=$5 want_restarts=$6 status starts restarts err
  local dir
  dir=$(mktemp -d "$work/case.XXXXXX")
  mkdir -p "$dir/logs"
  tr ' ' '\n' <<<"$plan" >"$dir/plan"
  : >"$dir/starts"
  status=$(
    export FAKE_WORK=$dir WINEPREFIX=$dir/no-such-prefix
    # shellcheck source=../../scripts/lib/wine-runs.sh
    source "$root/scripts/lib/wine-runs.sh"
    wine=("$work/fake-wine") wineserver=(true) wine_logs=$dir/logs
    wine_restarts_file=$dir/restarts wine_boot_limit=1
    # The stand-in's session: starting while it says so.
    wine_booting() { [ -f "$FAKE_WORK/booting" ]; }
    s=0
    wine_ok=$ok wine_run "the program" 3 "$dir" program.exe 2>"$dir/stderr" || s=$?
    echo "$s $wine_restarts"
  )
  starts=$(wc -l <"$dir/starts")
  restarts=$(cat "$dir/restarts" 2>/dev/null | wc -l)
  err=$(cat "$dir/stderr")
  local got="status ${status% *}, starts $starts, restarts ${status#* } (file: $restarts)"
  local want="status $want_status, starts $want_starts, restarts $want_restarts (file: $want_restarts)"
  if [ "$got" != "$want" ]; then
    echo "FAIL $name: $got; expected $want"
  elif [ "$want_restarts" -ne 0 ] && ! grep -q "a fault of wine's own start, before the program ran; running it once more" <<<"$err"; then
    echo "FAIL $name: run again without saying so; stderr: $err"
  elif [ "$want_restarts" -eq 0 ] && grep -q "running it once more" <<<"$err"; then
    echo "FAIL $name: says it ran again, but did not"
  else
    echo "ok   $name: $got"
  fi
}

cases=(
  "a run that passes runs once;0;0;0 1 0"
  "the program's own failure is not run again;3 0;0;3 1 0"
  "wine's start-up fault: run again, and it passes;fault 0;0;0 2 1"
  "wine's start-up fault: run again, and it fails;fault 5;0;5 2 1"
  "the fault twice in a row fails: one run again;fault fault;0;1 2 1"
  "the fault with a code the caller expects;fault 0;0|1;0 2 1"
  "a session that never starts: run again, passes;boot-stuck 0;0;0 2 1"
  "a session that never starts, twice: fails;boot-stuck boot-stuck;0;124 2 1"
  "a program stuck after its start is not run again;stuck 0;0;124 1 0"
)
for index in "${!cases[@]}"; do
  IFS=';' read -r name plan ok expected <<<"${cases[$index]}"
  # shellcheck disable=SC2086 # the three expected numbers
  case_ "$name" "$plan" "$ok" $expected >"$work/result.$index" &
done
wait
failures=0
for index in "${!cases[@]}"; do
  cat "$work/result.$index"
  grep -q '^ok ' "$work/result.$index" || failures=$((failures + 1))
done

# What a stuck run's explanation says of a process: its threads by the
# kernel's wait channel (here, of this shell).
waits=$(
  source "$root/scripts/lib/wine-runs.sh"
  wine_pids() { echo "$$"; }
  wine_waits 2>&1
)
if [[ $waits =~ ^\ \ \ [0-9]+:\ [a-z_0-9]+\ x[0-9]+(,\ [a-z_0-9]+\ x[0-9]+)*$ ]]; then
  echo "ok   a process's waits: $waits"
else
  echo "FAIL a process's waits, not as expected: $waits"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
