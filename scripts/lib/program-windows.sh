# Sourced by the scripts that drive the program on a display: its windows,
# found as a person finds them. Each fails when there is no such window.
#   main_window           the main window, by its caption
#   box_window [class]    another visible window of the program's X class
#                         (default sortdemo; the Windows build's is
#                         sortdemo.exe): its message box
#   box_open / box_closed [class]

main_window() {
  xdotool search --onlyvisible --name '^FormMain\. Vashtel$' 2>/dev/null | head -1 | grep .
}

box_window() {
  local main
  main=$(main_window) || return 1
  xdotool search --onlyvisible --class "${1:-sortdemo}" 2>/dev/null | grep -vx "$main" | head -1 | grep .
}

box_open() { box_window "$@" >/dev/null; }
box_closed() { ! box_window "$@" >/dev/null; }
