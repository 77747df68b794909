# Sourced by the scripts that try the project on a machine that starts with
# nothing: a minimal Debian root (mmdebstrap's minbase, and git), made from
# the archive that this machine's apt sources name, and commands run in it.
#   fresh_root_make <suite> <dir> [arch]
#                                    a new minimal root of the Debian release
#                                    <suite> (bookworm, trixie) in <dir>, of
#                                    dpkg's architecture <arch> (default the
#                                    machine's; another one needs its emulator
#                                    registered: scripts/lib/arm64-emulator.sh)
#   fresh_root_run <dir> <cmd...>    runs a command as root inside, with no
#                                    display and a clean environment (but
#                                    SORTDEMO_IN_FRESH_ROOT=1); every process
#                                    it started ends with it. Folders of the
#                                    machine named in FRESH_ROOT_BIND (one a
#                                    line) are seen at the same paths inside
#   fresh_root_clone <dir> <path>    a clone of this repository's HEAD at
#                                    <path> inside the root
#   fresh_root_remove <dir>          takes the root away
# Only the base root is cached between runs (as a tarball, for a week, in
# FRESH_ROOT_CACHE, by default ~/.cache/sortdemo-fresh-root): what the
# project's own scripts install in a root always comes from the archive.
# Roots see the machine's network settings as a container's would: its
# resolver file and its CA certificates are copied in.

fresh_root_cache=${FRESH_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sortdemo-fresh-root}

source "$(dirname "${BASH_SOURCE[0]}")/debian-archive.sh"

# The machine's Debian entries with its own release's name replaced by
# <suite>'s, in the one-line format: "deb URI SUITE COMPONENT", one a line.
fresh_root_sources() {
  local suite=$1 codename uri release component
  codename=$(debian_codename)
  while read -r uri release component; do
    echo "deb $uri ${release/#$codename/$suite} $component"
  done < <(debian_archive_entries)
}

fresh_root_make() {
  local suite=$1 dir=$2 arch=${3:-$(dpkg --print-architecture)} sources base name
  sources=$(fresh_root_sources "$suite")
  if [ -z "$sources" ]; then
    echo "fresh root: this machine's apt sources name no Debian archive" >&2
    return 1
  fi
  name=$suite
  [ "$arch" = "$(dpkg --print-architecture)" ] || name=$suite-$arch
  base=$fresh_root_cache/$name-$(printf '%s' "$sources" | sha256sum | cut -c1-12).tar
  mkdir -p "$fresh_root_cache"
  if [ -z "$(find "$base" -mtime -7 2>/dev/null)" ]; then
    echo "fresh root: making the base root of $suite for $arch (mmdebstrap, minbase and git)"
    mmdebstrap --quiet --format=tar --variant=minbase --architectures="$arch" --include=git \
      --skip=cleanup/apt/lists "$suite" "$base.new" - <<<"$sources" && mv "$base.new" "$base" || {
      rm -f "$base.new"
      return 1
    }
  fi
  rm -rf "$dir" && mkdir -p "$dir"
  tar -C "$dir" -xf "$base"
  # dpkg without a sync after each file, as container images of Debian
  # have it: the root is thrown away, and the lane spends minutes in dpkg.
  echo force-unsafe-io >"$dir/etc/dpkg/dpkg.cfg.d/unsafe-io"
  # The machine's resolver and CA certificates, where the root's own
  # ca-certificates, once installed, keeps them.
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
  mkdir -p "$dir/etc/ssl/certs" "$dir/usr/local/share/ca-certificates"
  cp -L /etc/ssl/certs/ca-certificates.crt "$dir/etc/ssl/certs/"
  cp -L /usr/local/share/ca-certificates/*.crt "$dir/usr/local/share/ca-certificates/" 2>/dev/null || true
}

fresh_root_clone() {
  local dir=$1 path=$2 bundle
  bundle=$(mktemp "$dir/tmp/sortdemo-XXXXXX.bundle")
  rm -f "$bundle"
  git bundle create --quiet "$bundle" HEAD
  fresh_root_run "$dir" git -c init.defaultBranch=main -c advice.detachedHead=false \
    clone --quiet "${bundle#"$dir"}" "$path"
  rm -f "$bundle"
}

# A mount and PID namespace of its own: the root's /proc, /sys and /dev,
# gone when the command ends, with everything it started. pivot_root, not
# chroot, so that the tests inside may make user namespaces of their own.
fresh_root_run() {
  local dir=$1
  shift
  unshare --mount --pid --fork --kill-child --propagation private /bin/bash -c '
    set -e
    dir=$1
    shift
    mount --rbind "$dir" "$dir"
    mount -t proc proc "$dir/proc"
    mount --rbind /sys "$dir/sys"
    mount --rbind /dev "$dir/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$dir/dev/shm"
    mount -t tmpfs -o mode=755 tmpfs "$dir/run"
    while IFS= read -r bind; do
      [ -n "$bind" ] || continue
      mkdir -p "$dir$bind"
      mount --bind "$bind" "$dir$bind"
    done <<<"${FRESH_ROOT_BIND:-}"
    cd "$dir"
    mkdir -p .host
    pivot_root . .host
    exec /usr/sbin/chroot . /bin/sh -c "umount -l /.host && rmdir /.host && cd /root && exec \"\$@\"" sh "$@"
  ' fresh-root "$dir" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM="${TERM:-dumb}" SORTDEMO_IN_FRESH_ROOT=1 "$@"
}

fresh_root_remove() {
  rm -rf --one-file-system "$1"
}
