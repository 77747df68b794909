#!/usr/bin/env bash
# Prepares the 32-bit wine that runs the 32-bit SortDemo.exe on this 64-bit
# machine, privately, in build/wine32/ (scripts/wine32.sh runs it):
#   sysroot/    Debian's wine32 and its i386 libraries, unpacked, not installed
#   qemu-i386   where the kernel runs no 32-bit x86 code: the user-mode
#               emulator, from the backports of this Debian release
#   apt/        the private package lists and download cache
#   ready       what was prepared, for the next run to compare with
# Nothing machine-wide changes: no foreign architecture for dpkg, no package
# installed, no binfmt handler registered. The packages come from the
# archive this machine's apt sources name. wine32 has the version of the
# machine's wine64, whose wineserver serves both.
# Idempotent: when build/wine32/ is up to date it says so and downloads nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=$PWD/build/wine32
sysroot=$dir/sysroot
apt=$dir/apt

say() { echo "wine32: $*"; }
die() {
  echo "wine32: $*" >&2
  exit 1
}
step_start=
step() {
  step_start=$SECONDS
  say "$*"
}
step_done() { say "  done in $((SECONDS - step_start)) s"; }

version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) ||
  die "the machine's wine64 is not installed; run bash scripts/install-deps.sh"
source scripts/lib/debian-archive.sh
codename=$(debian_codename)
[ -n "$codename" ] || die "no VERSION_CODENAME in /etc/os-release"

# Can the kernel run 32-bit x86 code? Asked of the sysroot's own dynamic
# loader, which runs without any other file.
# SORTDEMO_WINE32_EMULATE=1 answers no, as scripts/wine32.sh then does.
runs_i386() {
  [ -z "${SORTDEMO_WINE32_EMULATE:-}" ] && "$sysroot/lib/i386-linux-gnu/ld-linux.so.2" --version >/dev/null 2>&1
}

want_stamp() {
  echo "wine32 $version with fonts-wine"
  if [ -d "$sysroot" ] && ! runs_i386; then
    "$dir/qemu-i386" --version 2>/dev/null | head -1
  fi
}
if [ -f "$dir/ready" ] && [ -x "$sysroot/usr/lib/wine/wine" ] && [ -e "$sysroot/lib/i386-linux-gnu/ld-linux.so.2" ] &&
  { runs_i386 || [ -x "$dir/qemu-i386" ]; } && [ "$(want_stamp)" = "$(cat "$dir/ready")" ]; then
  say "the private 32-bit wine $version in build/wine32 is up to date"
  exit 0
fi
rm -f "$dir/ready"

# apt with state, cache and sources of its own, for i386 (and amd64 for the
# emulator); the machine's apt settings still apply beneath it.
private_apt() { apt-get -c "$apt/apt.conf" "$@"; }
write_apt_config() {
  mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$apt/preferences.d"
  : >"$apt/state/status"
  cat >"$apt/apt.conf" <<CONF
Dir::State "$apt/state";
Dir::State::status "$apt/state/status";
Dir::Cache "$apt/cache";
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$apt/sources.list.d";
Dir::Etc::preferences "/dev/null";
Dir::Etc::preferencesparts "$apt/preferences.d";
Dir::Log "$apt/log";
APT::Architecture "i386";
APT::Architectures { "i386"; "amd64"; };
APT::Install-Recommends "false";
APT::Sandbox::User "root";
CONF
  # The Debian release's own entries from the machine's sources (both
  # formats, through apt itself), for i386; its backports, for amd64.
  # Without the archive's keyring, the keys apt trusts machine-wide.
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg signed_by= uri suite components entries=0
  [ -f "$keyring" ] && signed_by="Signed-By: $keyring"
  while read -r uri suite components; do
    printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: %s\nArchitectures: i386\n%s\n\n' \
      "$uri" "$suite" "$components" "$signed_by"
    if [ "$suite" = "$codename" ]; then
      printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: %s\nArchitectures: amd64\n%s\n\n' \
        "$uri" "$suite" "$components" "$signed_by"
    fi
    entries=$((entries + 1))
  done < <(debian_archive_entries) >"$apt/sources.list.d/debian.sources"
  [ "$entries" -gt 0 ] || die "the machine's apt sources name no entry for Debian $codename"
}

step "reading the package lists for i386 (private apt state in build/wine32/apt)"
write_apt_config
private_apt update -qq
step_done

step "downloading wine32 $version and its i386 libraries (about 140 MB, the largest step)"
# With the X extensions the machine's 64-bit wine also finds, so that both
# draw alike (antialiased text through XRender, monitors through XRandR),
# and with wine's own fonts (Tahoma and the rest): this wine reads them from
# its own data folder, the sysroot's, where wine32 leaves an empty fonts
# folder, and without them it draws a form's Tahoma in another typeface.
# Nothing left over from an earlier, broken-off download is unpacked.
private_apt clean
private_apt install --download-only -y -qq "wine32=$version" "fonts-wine=$version" \
  libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1 >/dev/null
debs=("$apt"/cache/archives/*.deb)
say "  ${#debs[@]} packages, $(du -sh "$apt/cache/archives" | cut -f1)"
step_done

step "unpacking them into build/wine32/sysroot"
rm -rf "$sysroot" "$sysroot.new"
mkdir -p "$sysroot.new"
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$sysroot.new"
done
# What libwine's install script does: MinGW's zlib1.dll becomes a builtin
# DLL of wine's (without it wineboot fails).
zlib=$sysroot.new/usr/i686-w64-mingw32/lib/zlib1.dll
[ -f "$zlib" ] || die "no $zlib in the unpacked packages"
{
  head -c 64 "$zlib"
  printf 'Wine builtin DLL'
  head -c 16 /dev/zero
  tail -c +97 "$zlib"
} >"$sysroot.new/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
# Debian 13's packages put everything under /usr and leave /lib to the
# system's merged-/usr links; the sysroot gets them too, so that the loader
# and the libraries are where a Debian system has them.
for top in bin lib sbin; do
  [ -e "$sysroot.new/$top" ] || ln -s "usr/$top" "$sysroot.new/$top"
done
mv "$sysroot.new" "$sysroot"
private_apt clean
step_done

if runs_i386; then
  say "this kernel runs 32-bit x86 code: no emulator needed"
else
  why="this kernel runs no 32-bit x86 code"
  [ -z "${SORTDEMO_WINE32_EMULATE:-}" ] || why="32-bit x86 code emulated (SORTDEMO_WINE32_EMULATE)"
  step "$why: fetching qemu-i386 from $codename-backports (about 60 MB)"
  rm -rf "$apt/qemu" && mkdir -p "$apt/qemu"
  (cd "$apt/qemu" && private_apt download -qq "qemu-user:amd64/$codename-backports")
  dpkg-deb --fsys-tarfile "$apt"/qemu/qemu-user_*.deb | tar -xO ./usr/bin/qemu-i386 >"$dir/qemu-i386.new"
  chmod 755 "$dir/qemu-i386.new" && mv "$dir/qemu-i386.new" "$dir/qemu-i386"
  rm -rf "$apt/qemu"
  say "  $("$dir/qemu-i386" --version | head -1)"
  step_done
fi

want_stamp >"$dir/ready"
say "ready: $(du -sh "$dir" | cut -f1) in build/wine32"
