# The steps of a lane that goes on past a failure (sourced):
#   step <what>      prints "== <lane>: <what>" and starts the step's clock
#   step_done        prints the step's time
#   fail <what>      prints "FAIL <lane>: <what>" and records it in failures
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
