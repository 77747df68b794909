# Sourced by the scripts that drive the program on an X11 display (xdotool):
# its windows, found as a person finds them, and where its buttons are. Each
# fails when there is no such window or button.
#   main_window           the main window, by the caption it is to have
#                         (tests/support/main_form.json)
#   box_window [class]    another visible window of the program's X class
#                         (default sortdemo; the Windows build's is
#                         sortdemo.exe): its message box
#   box_open / box_closed [class]
#   button_point <name> [client width]
#                         "x y", the middle of the button <name> of the main
#                         form in client coordinates, from app/UnitMain.dfm;
#                         in a client resized to [client width], a button
#                         anchored to the right edge keeps its distance to it
#                         (to both edges: it stretches; to neither: its middle
#                         keeps its proportion)
#   kind_fact <name> <fact>
#                         what the tests' picture says of the kind of the main
#                         form's control <name> (tests/support/main_form.json,
#                         its kinds): <fact> as a path (clickToAct,
#                         web.element); fails naming the control, its kind
#                         and the fact when the picture lacks it
#   click_button <window> <name> [client width]
#                         button 1 there, in <window>; fails naming a control
#                         whose kind is not clicked to act

x11_windows_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
x11_windows_form=$x11_windows_root/app/UnitMain.dfm
# The caption the main window is to have, as a pattern: what the tests
# expect of the main form, not what its description says.
x11_windows_caption=$(python3 -c 'import json, re, sys
caption = json.load(open(sys.argv[1]))["form"]["caption"]
print("^" + re.sub(r"([][.*+?^$(){}|\\])", r"\\\1", caption) + "$")' \
  "$x11_windows_root/tests/support/main_form.json")

main_window() {
  xdotool search --onlyvisible --name "$x11_windows_caption" 2>/dev/null | head -1 | grep .
}

box_window() {
  local main
  main=$(main_window) || return 1
  xdotool search --onlyvisible --class "${1:-sortdemo}" 2>/dev/null | grep -vx "$main" | head -1 | grep .
}

box_open() { box_window "$@" >/dev/null; }
box_closed() { ! box_window "$@" >/dev/null; }

button_point() {
  awk -v name="$1" -v width="${2:-}" '
    $1 == "object" { depth++; sub(/:$/, "", $2); if (depth == 2 && $2 == name) found = 1; next }
    $1 == "end" { if (depth == 2 && found) done = 1; depth--; next }
    depth == 1 && $1 == "ClientWidth" { client = $3 }
    depth == 2 && found && !done && $2 == "=" { value[$1] = $0; sub(/^[^=]*= */, "", value[$1]) }
    END {
      if (!done) { print "button_point: no " name " in the form" > "/dev/stderr"; exit 1 }
      anchors = ("Anchors" in value) ? value["Anchors"] : "[akLeft, akTop]"
      if (width == "") width = client
      x = value["Left"] + value["Width"] / 2
      if (anchors ~ /akRight/ && anchors ~ /akLeft/) x += (width - client) / 2
      else if (anchors ~ /akRight/) x += width - client
      else if (anchors !~ /akLeft/) x = x * width / client
      printf "%d %d\n", x, value["Top"] + value["Height"] / 2
    }' "$x11_windows_form"
}

kind_fact() {
  python3 -c 'import json, sys
picture = json.load(open(sys.argv[1]))
name, fact = sys.argv[2], sys.argv[3]
controls = [control for control in picture["controls"] if control["name"] == name]
if not controls:
    sys.exit("kind_fact: the main form has no control " + name)
kind = controls[0]["kind"]
value = picture.get("kinds", {}).get(kind)
if value is None:
    sys.exit("kind_fact: the main form\x27s control %s is of kind %s, which has no entry in kinds" % (name, kind))
for key in fact.split("."):
    if not isinstance(value, dict) or key not in value:
        sys.exit("kind_fact: the main form\x27s control %s is of kind %s, whose entry in kinds has no %s" %
                 (name, kind, fact))
    value = value[key]
print(json.dumps(value) if isinstance(value, (bool, dict, list)) else value)' \
    "$x11_windows_root/tests/support/main_form.json" "$1" "$2"
}

click_button() {
  local acts x y
  acts=$(kind_fact "$2" clickToAct) || return 1
  if [ "$acts" != true ]; then
    echo "click_button: the main form's control $2 is not clicked to act (its kind's clickToAct is $acts)" >&2
    return 1
  fi
  read -r x y < <(button_point "$2" "${3:-}") || return 1
  xdotool mousemove --window "$1" "$x" "$y" click 1
}
