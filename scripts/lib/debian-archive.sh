# Sourced by the scripts that fetch from the Debian archive themselves (the
# private 32-bit wine, the fresh roots). Nothing of the archive is written
# into the repository: its address is read from this machine's apt sources.
#   debian_archive_entries   one line per entry of the machine's own Debian
#                            release (its codename, and codename-updates,
#                            -security, -backports...) that apt reads:
#                            "URI SUITE COMPONENT", in either sources format,
#                            through apt itself
#   debian_codename          the machine's release name (bookworm, trixie)

debian_codename() {
  (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}

debian_archive_entries() {
  local codename uri suite component
  codename=$(debian_codename)
  [ -n "$codename" ] || return 0
  while read -r uri suite component; do
    case $suite in
      "$codename" | "$codename"-*) echo "$uri $suite $component" ;;
    esac
  done < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Target-Of: deb' \
    'Identifier: Packages' | sort -u)
}
