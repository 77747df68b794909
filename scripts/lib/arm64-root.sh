# Sourced by the scripts that cross-build for arm64 on amd64 (the arm64
# lane, the packages): a build root of their own, so that this machine's
# dpkg keeps its architectures. It is a minimal root of this machine's
# Debian release (scripts/lib/fresh-root.sh) with arm64 added to its dpkg's
# architectures and what `install-deps.sh arm64-cross` lists installed, as
# a container image would be; it is kept in build/arm64-root between runs
# (install-deps.sh, run there each time, installs only what is missing) and
# made again when removed. The repository is seen inside at its own path,
# so build/linux-arm64 is the same folder inside and out.
#   arm64_root_prepare        makes the root if there is none, and installs
#                             what is missing in it
#   arm64_root_run <cmd...>   bash -c <cmd...> in the root, from the
#                             repository's top folder
# The arm64 programs it builds run under the emulator that
# scripts/lib/arm64-emulator.sh registers.

source "$(dirname "${BASH_SOURCE[0]}")/fresh-root.sh"

arm64_repo=$(git -C "$(dirname "${BASH_SOURCE[0]}")" rev-parse --show-toplevel)
arm64_root=$arm64_repo/build/arm64-root

# The repository, and its git folder where it lies elsewhere (a worktree's),
# so that git reads the last commit's time inside too.
arm64_root_binds() {
  local common
  common=$(cd "$arm64_repo" && realpath "$(git rev-parse --git-common-dir)")
  case $common in
    "$arm64_repo"/*) printf '%s' "$arm64_repo" ;;
    *) printf '%s\n%s' "$arm64_repo" "$common" ;;
  esac
}

arm64_root_run() {
  FRESH_ROOT_BIND=$(arm64_root_binds) fresh_root_run "$arm64_root" bash -c "cd $(printf %q "$arm64_repo") && $*"
}

arm64_root_prepare() {
  if [ ! -f "$arm64_root/etc/sortdemo-arm64-root" ]; then
    echo "arm64 root: making the build root in $arm64_root"
    fresh_root_make "$(debian_codename)" "$arm64_root" || return 1
    touch "$arm64_root/etc/sortdemo-arm64-root"
  fi
  # The machine's resolver may have changed since the root was made.
  cp -L /etc/resolv.conf "$arm64_root/etc/resolv.conf"
  arm64_root_run git config --global safe.directory "'*'" &&
    arm64_root_run bash scripts/install-deps.sh arm64-cross
}
