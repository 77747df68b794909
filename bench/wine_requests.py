#!/usr/bin/env python3
"""Reads the request log of wine's server (wineserver -d1) over runs of
Windows programs and prints, for each program, the requests its threads
made over its start-up and over its Sort array press to box, as markdown
tables: the totals, then each kind of request whose count differs between
the programs. Requests are the work a wine program cannot do in its own
process; unlike times, their counts do not depend on the machine's load.

  wine_requests.py LOG MARKS

MARKS has a line "NAME FIRST_LINE" for each run, the log's line count when
the run was started, in the order of the runs. The spans are cut by what
the log says, not by when things were seen:
  start-up      from the program's first request until the server shows
                its main window (the first window with a caption; the X
                window is mapped right after)
  press to box  from the program's taking the button's release (WM_LBUTTONUP)
                until the server shows the box (the next window with a
                caption)
"""
import collections
import re
import statistics
import sys

REQUEST = re.compile(r"^([0-9a-f]{4}): ([a-z_0-9]+)\((.*)\)\s*$")
REPLY = re.compile(r"^([0-9a-f]{4}): ([a-z_0-9]+)\(\) = (\S+)(?: \{ (.*) \})?\s*$")
FIRST_THREAD = re.compile(r"pid=([0-9a-f]{4}), tid=([0-9a-f]{4})")
WS_CAPTION = 0x00C00000
SWP_SHOWWINDOW = 0x0040
WM_LBUTTONUP = 0x0202


def field(text, name):
    match = re.search(r"\b" + name + r"=([0-9a-fA-F]+)", text or "")
    return int(match.group(1), 16) if match else None


def spans(lines):
    """(start-up, press) request counters of the program whose run these lines hold."""
    pid = None
    threads = set()
    main = None
    box = None
    asked_caption = {}  # thread -> whether its pending create_window has a caption
    startup = collections.Counter()
    press = collections.Counter()
    phase = "before"
    for line in lines:
        reply = REPLY.match(line)
        if reply:
            thread, name, status, body = reply.groups()
            if name == "init_first_thread" and pid is None and status == "0":
                found = FIRST_THREAD.search(body or "")
                if found:
                    pid = found.group(1)
                    threads.add(found.group(2))
                    phase = "start-up"
            elif name == "new_thread" and status == "0" and thread in threads:
                # A thread the program started is the program's.
                tid = re.search(r"\btid=([0-9a-f]{4})", body or "")
                if tid:
                    threads.add(tid.group(1))
            elif thread in threads and name == "create_window" and asked_caption.pop(thread, False):
                handle = field(body, "handle")
                if phase == "start-up" and main is None:
                    main = handle
                elif phase == "press" and box is None:
                    box = handle
            elif thread in threads and name == "get_message" and phase == "between":
                if field(body, "msg") == WM_LBUTTONUP:
                    phase = "press"
            continue
        request = REQUEST.match(line)
        if not request or request.group(1) not in threads:
            continue
        thread, name, args = request.groups()
        if phase == "start-up":
            startup[name] += 1
        elif phase == "press":
            press[name] += 1
        if name == "create_window":
            style = field(args, "style") or 0
            asked_caption[thread] = (style & WS_CAPTION) == WS_CAPTION
        elif name == "set_window_pos" and (field(args, "swp_flags") or 0) & SWP_SHOWWINDOW:
            handle = field(args, "handle")
            if phase == "start-up" and handle is not None and handle == main:
                phase = "between"
            elif phase == "press" and handle is not None and handle == box:
                return startup, press
    return startup, press if box is not None else None


def main():
    log_path, marks_path = sys.argv[1], sys.argv[2]
    with open(log_path, errors="replace") as log:
        lines = log.read().split("\n")
    marks = []
    with open(marks_path) as file:
        for entry in file:
            name, first = entry.split()
            marks.append((name, int(first)))
    runs = collections.defaultdict(list)
    for i, (name, first) in enumerate(marks):
        last = marks[i + 1][1] if i + 1 < len(marks) else len(lines)
        runs[name].append(spans(lines[first:last]))
    names = list(runs)

    for title, index in (("Start-up: to the main window shown", 0), ("Press to box: release to the box shown", 1)):
        counts = {name: [run[index] for run in runs[name] if run[index] is not None] for name in names}
        print(f"\n| {title}, requests (median of runs) | " + " | ".join(names) + " |")
        print("|---|" + "---|" * len(names))

        def median(name, kind=None):
            values = [sum(c.values()) if kind is None else c[kind] for c in counts[name]]
            return f"{statistics.median(values):g}" if values else "n/a"

        print("| all | " + " | ".join(f"{median(n)} (runs: {len(counts[n])})" for n in names) + " |")
        kinds = collections.Counter()
        for name in names:
            for counter in counts[name]:
                kinds.update(counter)
        for kind, _ in kinds.most_common():
            cells = [median(n, kind) for n in names]
            if len(set(cells)) > 1:
                print(f"| {kind} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
