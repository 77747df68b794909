#!/usr/bin/env bash
# The README's commands on machines that start with nothing: fresh minimal
# roots of Debian 12 (bookworm) and Debian 13 (trixie), made from the
# archive this machine's apt sources name (scripts/lib/fresh-root.sh), each
# with a clone of this repository's HEAD in root's home (mode 0700) under a
# name with a space in it. In each release's root:
#   - the Run command, with no display: it must end with 0 and leave its
#     screenshot (copied to build/fresh-roots/<release>-run.png);
#   - on the releases in FRESH_ROOTS_LINUX_TESTS (default trixie, the one
#     this machine is not): the linux preset's build and its whole ctest;
#   - on the releases in FRESH_ROOTS_WINDOWS_TESTS (default trixie): the
#     Windows lane under the release's own wine (scripts/test-windows.sh,
#     the lanes of FRESH_ROOTS_WINDOWS_LANES, default "64 32": both
#     programs end to end with their font and resolution checks, and their
#     pictures compared);
#   - the Debian package built there, installed by apt into a second fresh
#     root of the same release (apt takes its dependencies from the
#     archive), started from its desktop entry's Exec on this machine's
#     private X server and closed by OK: exit code 0.
# Usage: test-fresh-roots.sh [release...]   (default: bookworm trixie)
# Exits non-zero on any failure; prints each step's time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/fresh-root.sh
source scripts/lib/private-x.sh
source scripts/lib/x11-windows.sh

releases=("$@")
[ ${#releases[@]} -ne 0 ] || releases=(bookworm trixie)
linux_tests=" ${FRESH_ROOTS_LINUX_TESTS:-trixie} "
windows_tests=" ${FRESH_ROOTS_WINDOWS_TESTS:-trixie} "
# wine runs Windows programs of the machine's own processor only.
[ "$(dpkg --print-architecture)" = amd64 ] || windows_tests=" ${FRESH_ROOTS_WINDOWS_TESTS:-} "
windows_lanes=${FRESH_ROOTS_WINDOWS_LANES:-64 32}
out=$PWD/build/fresh-roots
clone="/root/Sort Demo"
mkdir -p "$out"

source scripts/lib/lane-steps.sh
lane_cleanup_trap
# in_root <root> <command line>: bash -c in the root, from the clone.
in_root() {
  local root=$1
  shift
  fresh_root_run "$root" bash -c "cd \"$clone\" && $*"
}

# The installed program from its desktop entry's Exec, on this machine's
# private X server (reached through its abstract socket), closed by OK.
run_installed() {
  local root=$1 exec_line
  exec_line=$(lane_installed_exec "$root") || return 1
  echo "   Exec=$exec_line"
  # shellcheck disable=SC2086 # the Exec line's words
  fresh_root_run "$root" env DISPLAY="$DISPLAY" $exec_line &
  app=$!
  wait_for 30 "the installed program's window" main_window || return 1
  lane_installed_ok "$(main_window)"
}

start_private_x wm
for release in "${releases[@]}"; do
  lane_name="fresh $release" lane_failure_prefix="$release: "
  root=$out/$release-root
  roots+=("$root")

  step "a minimal root, and a clone at '$clone'"
  fresh_root_make "$release" "$root"
  fresh_root_clone "$root" "$clone"
  step_done

  step "the Run command, from nothing (bash scripts/run.sh, no display)"
  rm -f "$out/$release-run.png"
  if in_root "$root" bash scripts/run.sh; then
    if cp "$root$clone/build/linux/sortdemo-screenshot.png" "$out/$release-run.png"; then
      echo "   screenshot: $out/$release-run.png"
    else
      fail "the Run command left no screenshot"
    fi
  else
    fail "the Run command failed"
  fi
  step_done

  if [[ "$linux_tests" == *" $release "* ]]; then
    step "the linux preset's build and tests"
    in_root "$root" 'bash scripts/install-deps.sh linux && cmake --preset linux >/dev/null &&
      cmake --build --preset linux && ctest --preset linux' || fail "the linux preset's tests"
    step_done
  fi

  if [[ "$windows_tests" == *" $release "* ]]; then
    step "the Windows lane under $release's wine (lanes: $windows_lanes)"
    in_root "$root" "bash scripts/install-deps.sh windows &&
      SORTDEMO_WINDOWS_LANES=$(printf %q "$windows_lanes") bash scripts/test-windows.sh" ||
      fail "the Windows lane (lanes: $windows_lanes)"
    step_done
  fi

  step "the Debian package, built in the root"
  if in_root "$root" bash scripts/package.sh deb; then
    deb=$(cd "$root$clone/build/linux" && ls sortdemo_*.deb)
    cp "$root$clone/build/linux/$deb" "$out/$release-$deb"
    step_done

    step "$deb installed by apt into another fresh root"
    target=$out/$release-installed
    roots+=("$target")
    fresh_root_make "$release" "$target"
    cp "$out/$release-$deb" "$target/tmp/$deb"
    if lane_apt_install "$target" "/tmp/$deb"; then
      run_installed "$target" || fail "the installed package's program"
    else
      fail "apt could not install $deb"
    fi
    fresh_root_remove "$target"
    step_done
  else
    fail "building the Debian package"
  fi
  fresh_root_remove "$root"
done

lane_failed_exit
echo "== fresh roots: all passed (${releases[*]})"
