# Sourced by the checks that build the same sources twice.
#   copy_sources <folder>   the repository's files as they are in the work
#                           tree (tracked, or new and not ignored) into a new
#                           <folder>, with the file times of now, as a fresh
#                           clone has them

copy_sources() {
  local files=() file
  while IFS= read -r -d '' file; do
    [ -e "$file" ] && files+=("$file")
  done < <(git ls-files -z --cached --others --exclude-standard)
  rm -rf "$1"
  mkdir -p "$1"
  tar -cf - -- "${files[@]}" | tar -xmf - -C "$1"
}
