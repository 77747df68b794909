# Sourced by the scripts that run arm64 programs on an amd64 machine (the
# arm64 lane, its roots): qemu's user-mode emulator, registered with the
# kernel's binfmt_misc so that any arm64 executable started by anyone (a
# test's child program, a maintainer script in an arm64 root) runs under it.
#   arm64_emulator_register     registers qemu-aarch64-static under a name of
#                               this process's own (flag F: the kernel holds the
#                               emulator open, so it serves every root too);
#                               mounts binfmt_misc first if the machine has not;
#                               says what it did
#   arm64_emulator_unregister   takes away what arm64_emulator_register added
#                               (the entry, and the mount if it made it); call
#                               it from the caller's exit trap
# Registering needs root. Another registration for arm64 (binfmt-support's,
# another lane's) is left alone: the kernel takes either.

arm64_binfmt=/proc/sys/fs/binfmt_misc
arm64_binfmt_entry=
arm64_binfmt_mounted=

arm64_emulator_register() {
  local qemu
  qemu=$(command -v qemu-aarch64-static) || {
    echo "arm64 emulator: no qemu-aarch64-static (bash scripts/install-deps.sh arm64)" >&2
    return 1
  }
  if [ ! -e "$arm64_binfmt/register" ]; then
    mount -t binfmt_misc binfmt_misc "$arm64_binfmt" || {
      echo "arm64 emulator: cannot mount binfmt_misc on $arm64_binfmt" >&2
      return 1
    }
    arm64_binfmt_mounted=1
    echo "arm64 emulator: mounted binfmt_misc on $arm64_binfmt (the machine had not)"
  fi
  arm64_binfmt_entry=sortdemo-aarch64-$$
  # An ELF header of a 64-bit little-endian aarch64 executable or shared
  # object (e_machine 0xb7), as qemu's own binfmt entries match it.
  printf ':%s:M::%s:%s:%s:F\n' "$arm64_binfmt_entry" \
    '\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00' \
    '\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' \
    "$qemu" >"$arm64_binfmt/register" || {
    arm64_binfmt_entry=
    echo "arm64 emulator: binfmt_misc refused the registration" >&2
    return 1
  }
  echo "arm64 emulator: registered $qemu ($("$qemu" --version | head -1)) with binfmt_misc" \
    "as $arm64_binfmt/$arm64_binfmt_entry, for this run only"
}

arm64_emulator_unregister() {
  if [ -n "$arm64_binfmt_entry" ] && [ -e "$arm64_binfmt/$arm64_binfmt_entry" ]; then
    echo -1 >"$arm64_binfmt/$arm64_binfmt_entry" &&
      echo "arm64 emulator: unregistered $arm64_binfmt_entry"
  fi
  arm64_binfmt_entry=
  # The mount goes only if it was this run's and nobody registered anything since.
  if [ -n "$arm64_binfmt_mounted" ] &&
    [ -z "$(find "$arm64_binfmt" -mindepth 1 -maxdepth 1 ! -name register ! -name status)" ]; then
    umount "$arm64_binfmt" && echo "arm64 emulator: unmounted binfmt_misc"
  fi
  arm64_binfmt_mounted=
}
