#!/usr/bin/env python3
"""Reads wine's trace of one run of a Windows program (WINEDEBUG=+timestamp,
+relay,+loaddll, with the relay limited to the calls below) and prints where
its start-up and its Sort array press to box went, one step a line:
"step<TAB>milliseconds". Steps it cannot find are left out.

  wine_trace_steps.py LOG EXE_NAME

The calls the trace must relay: comctl32.InitCommonControlsEx,
user32.RegisterClassA and RegisterClassExA, user32.CreateWindowExA,
user32.ShowWindow, user32.UpdateWindow, user32.MessageBoxA. The window
procedures' messages come with +relay.
"""
import re
import sys

LINE = re.compile(r"^\s*(\d+\.\d+):([0-9a-f]+):(.*)$")
HWND = re.compile(r"hwnd=([0-9A-Fa-f]+)")


def events(path, exe):
    """The lines of the process that loaded `exe`, from its loading on, as (ms, text)."""
    pid = None
    with open(path, errors="replace") as log:
        for raw in log:
            match = LINE.match(raw)
            if not match:
                continue
            seconds, thread_pid, text = match.groups()
            if pid is None:
                if "loaddll" in text and "Loaded L" in text and text.lower().split('"')[1].endswith(exe.lower()):
                    pid = thread_pid
                else:
                    continue
            # Wine prints the process before the thread only with +pid; the
            # program's own lines are of its main thread, which is what
            # loaded the program.
            if thread_pid == pid:
                yield float(seconds) * 1000.0, text


def first(items, predicate, start=0):
    for i in range(start, len(items)):
        if predicate(items[i][1]):
            return i
    return None


def steps(path, exe):
    items = list(events(path, exe))
    if not items:
        return []
    out = []
    t0 = items[0][0]
    entry = first(items, lambda t: t.startswith("Starting thread proc"))
    registered = first(items, lambda t: re.match(r"Ret\s+user32\.RegisterClass(Ex)?A", t) is not None)
    created = first(items, lambda t: re.match(r"Ret\s+user32\.CreateWindowExA", t) is not None)
    show = first(items, lambda t: re.match(r"Call user32\.ShowWindow", t) is not None)
    updated = first(items, lambda t: re.match(r"Ret\s+user32\.UpdateWindow", t) is not None)
    if None in (entry, registered, created, show, updated):
        return out
    last_child = max(
        (i for i in range(created + 1, show) if re.match(r"Ret\s+user32\.CreateWindowExA", items[i][1])),
        default=created)

    def span(name, a, b):
        if a is not None and b is not None:
            out.append((name, items[b][0] - items[a][0]))

    out.append(("start: program loaded to its entry (DLLs attached)", items[entry][0] - t0))
    span("start: entry to the window class registered (common controls, icon)", entry, registered)
    span("start: window class to the main window created", registered, created)
    span("start: main window to the last button created (font, buttons, layout)", created, last_child)
    span("start: last button to ShowWindow", last_child, show)
    span("start: ShowWindow to UpdateWindow returned (map, first paint)", show, updated)
    out.append(("start: program loaded to UpdateWindow returned", items[updated][0] - t0))

    box = first(items, lambda t: re.match(r"Call user32\.MessageBoxA", t) is not None, updated)
    if box is None:
        return out
    up = max((i for i in range(updated, box) if "msg=WM_LBUTTONUP" in items[i][1]), default=None)
    init = first(items, lambda t: "msg=WM_INITDIALOG" in t, box)
    if init is None:
        return out
    dialog = int(HWND.search(items[init][1]).group(1), 16)
    box_shown = first(
        items, lambda t: "msg=WM_SHOWWINDOW,wp=00000001" in t and HWND.search(t) and int(
            HWND.search(t).group(1), 16) == dialog, init)
    span("press: button up to MessageBoxA called (the handler)", up, box)
    span("press: MessageBoxA to the box created (WM_INITDIALOG)", box, init)
    span("press: box created to shown (WM_SHOWWINDOW)", init, box_shown)
    span("press: button up to the box shown", up, box_shown)
    return out


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for name, ms in steps(sys.argv[1], sys.argv[2]):
        print(f"{name}\t{ms:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
