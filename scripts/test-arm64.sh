#!/usr/bin/env bash
# The arm64 lane, on an amd64 machine: the Linux program and its tests
# cross-built for arm64 and run under qemu's user-mode emulator.
#   - the emulator registered with binfmt_misc for this run (and taken away
#     after it: scripts/lib/arm64-emulator.sh), so that the programs the
#     tests start, and the maintainer scripts in arm64 roots, run under it;
#   - in the lane's build root (scripts/lib/arm64-root.sh: this machine's
#     Debian release with arm64 added to its dpkg, so that the machine's own
#     dpkg keeps its architectures): the linux-arm64 preset's build and its
#     whole ctest, every test program under the emulator (X11, Wayland, the
#     screen readers' bus, memcheck, the package's checks); the package built
#     again from a copy of the sources, the same bytes; and
#     build/linux-arm64/sortdemo_<version>_arm64.deb by scripts/package.sh;
#   - that package installed by apt into fresh arm64 roots of Debian 12 and
#     13 (emulated throughout), started there from its menu entry's Exec on
#     this machine's private X server: its window, Sort array, its box
#     (screenshot: build/arm64-roots/<release>-installed.png), the box closed,
#     OK, exit code 0;
#   - with ARM64_RUN_FROM_NOTHING=1 (or the release names in it), also the
#     README's Run command from nothing in a fresh arm64 root of each of those
#     releases, emulated: packages, the build, the window and its screenshot.
# ARM64_RELEASES picks the fresh roots' releases (default "bookworm trixie").
# Exits non-zero on any failure; prints each step's time. On an arm64
# machine there is nothing to cross-build: the linux preset is the arm64 build.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS

if [ "$(dpkg --print-architecture)" != amd64 ]; then
  echo "== arm64 lane: this machine is $(dpkg --print-architecture); the linux preset's tests are its own build's"
  exit 0
fi

bash scripts/install-deps.sh arm64
source scripts/lib/arm64-emulator.sh
source scripts/lib/arm64-root.sh
source scripts/lib/private-x.sh
source scripts/lib/x11-windows.sh

releases=(${ARM64_RELEASES:-bookworm trixie})
case ${ARM64_RUN_FROM_NOTHING:-} in
  "" | 0) run_releases=" " ;;
  1) run_releases=" ${releases[*]} " ;;
  *) run_releases=" $ARM64_RUN_FROM_NOTHING " ;;
esac
out=$PWD/build/arm64-roots
clone="/root/Sort Demo"
mkdir -p "$out"

source scripts/lib/lane-steps.sh
lane_cleanup_trap arm64_emulator_unregister
lane_name=arm64

# The installed program from its desktop entry's Exec in <root>, on the
# private X server: window, Sort array, box (and its screenshot in <png>),
# Return to close it, OK; the exit code must be 0. Emulated, the program
# starts in seconds, not in a blink: the waits allow for it.
run_installed() {
  local root=$1 png=$2 exec_line main
  exec_line=$(lane_installed_exec "$root") || return 1
  echo "   Exec=$exec_line ($(file -b "$root/usr/bin/sortdemo" | cut -d, -f1-2))"
  # shellcheck disable=SC2086 # the Exec line's words
  fresh_root_run "$root" env DISPLAY="$DISPLAY" $exec_line &
  app=$!
  wait_for 120 "the installed program's window" main_window || return 1
  main=$(main_window)
  echo "   its window is there"
  click_button "$main" btnSoftArray
  wait_for 60 "the message box" box_open || return 1
  echo "   Sort array opened its box"
  sleep 0.5
  import -window root "$png" && echo "   screenshot: $png"
  xdotool key Return
  wait_for 60 "the box to close" box_closed || return 1
  lane_installed_ok "$main"
}

step "the emulator, and the build root"
arm64_emulator_register
arm64_root_prepare
step_done

step "the linux-arm64 preset's build and its whole ctest, under the emulator"
arm64_root_run 'cmake --preset linux-arm64 >/dev/null && cmake --build --preset linux-arm64 &&
  ctest --preset linux-arm64' || fail "the linux-arm64 preset's tests"
step_done

step "the arm64 package built again from a copy of the sources: the same bytes"
arm64_root_run 'ctest --preset linux-arm64-reproducible' || fail "the arm64 package's bytes"
step_done

step "the arm64 package (scripts/package.sh deb-arm64)"
deb=
if bash scripts/package.sh deb-arm64 >/dev/null; then
  deb=$(ls build/linux-arm64/sortdemo_*_arm64.deb)
  echo "   $deb: $(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')"
  arm64_root_run "lintian --fail-on error,warning $deb" && echo "   lintian: no errors, no warnings" ||
    fail "lintian on $deb"
else
  fail "building the arm64 package"
fi
step_done

PRIVATE_X_SCREEN=1024x768x24 start_private_x wm
for release in "${releases[@]}"; do
  if [ -n "$deb" ]; then
    step "$(basename "$deb") installed by apt into a fresh arm64 root of $release, run from its menu entry"
    target=$out/$release-installed
    roots+=("$target")
    if fresh_root_make "$release" "$target" arm64; then
      cp "$deb" "$target/tmp/"
      echo "   the root's architecture: $(fresh_root_run "$target" dpkg --print-architecture)"
      if lane_apt_install "$target" "/tmp/$(basename "$deb")"; then
        run_installed "$target" "$out/$release-installed.png" || fail "the installed package's program on $release"
      else
        fail "apt could not install $(basename "$deb") on $release"
      fi
    else
      fail "a fresh arm64 root of $release"
    fi
    fresh_root_remove "$target"
    step_done
  fi

  if [[ "$run_releases" == *" $release "* ]]; then
    step "the Run command from nothing in a fresh arm64 root of $release (bash scripts/run.sh, no display)"
    root=$out/$release-run
    roots+=("$root")
    rm -f "$out/$release-run.png"
    if fresh_root_make "$release" "$root" arm64 && fresh_root_clone "$root" "$clone" &&
      fresh_root_run "$root" bash -c "cd \"$clone\" && echo \"   \$(uname -m), dpkg: \$(dpkg --print-architecture)\" &&
        bash scripts/run.sh"; then
      if cp "$root$clone/build/linux/sortdemo-screenshot.png" "$out/$release-run.png"; then
        echo "   screenshot: $out/$release-run.png"
      else
        fail "the Run command on $release left no screenshot"
      fi
    else
      fail "the Run command from nothing on $release"
    fi
    fresh_root_remove "$root"
    step_done
  fi
done

lane_failed_exit
echo "== arm64: all passed in $((SECONDS - start)) s (fresh roots: ${releases[*]})"
