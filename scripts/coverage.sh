#!/usr/bin/env bash
# Line coverage of the program's code by the Linux suite, a figure per room:
# builds the coverage preset (build/coverage, unoptimised, gcov's counters),
# runs its tests (the linux preset's but the release build's own checks and
# the lint), and prints lines run / lines with code for each room, from gcov.
#   bash scripts/coverage.sh           build, test, report
#   bash scripts/coverage.sh report    the report alone, of the last run
# The Wayland cases run the program as another user, who cannot write the
# counters beside the objects: their sessions keep them apart
# (SORTDEMO_CLIENT_COUNTERS, tests/support/SwaySession.cpp), and they are
# merged into the build's own (gcov-tool) before the report.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/coverage
clients=$build/client-counters
if [ "${1:-}" != report ]; then
  cmake --preset coverage >/dev/null
  cmake --build --preset coverage
  find "$build" -name '*.gcda' -delete
  rm -rf "$clients"
  status=0
  ctest --preset coverage || status=$?
  [ "$status" -eq 0 ] || echo "== Some tests failed (exit code $status): the figures below count what ran"
fi

# Each client session's counters lie under its folder at the objects' own
# paths; gcov-tool adds them to the build's.
if [ -d "$clients" ]; then
  for session in "$clients"/*/; do
    [ -d "$session$build" ] || continue
    gcov-tool merge -o "$build" "$build" "$session$build" 2>/dev/null
    rm -rf "$session" # merged once
  done
fi

rooms=(demo ui/core ui/forms ui/seam ui/backend/qt ui/backend/fake app)
# gcov's JSON for every object (one that never ran counts its lines as not
# run); the rooms' sources are picked from it. The objects name their
# sources relative to the source root (-ffile-prefix-map).
objects=$(find "$build" -name '*.gcno' | sort)
python3 - "$root" "$objects" "${rooms[@]}" <<'PY'
import json, os, subprocess, sys
root, objects, rooms = sys.argv[1], sys.argv[2].split('\n'), sys.argv[3:]
lines = {}  # source -> {line: ran}
for obj in filter(None, objects):
    out = subprocess.run(['gcov', '--json-format', '--stdout', obj], capture_output=True, text=True,
                         cwd=os.path.dirname(obj)).stdout
    for document in out.splitlines():
        if not document.startswith('{'):
            continue
        for source in json.loads(document)['files']:
            path = os.path.normpath(os.path.join(root, source['file']))
            seen = lines.setdefault(path, {})
            for line in source['lines']:
                seen[line['line_number']] = seen.get(line['line_number'], False) or line['count'] > 0
print('| Room | Lines run | Lines with code | Line coverage |')
print('|---|---|---|---|')
for room in rooms:
    # A room is its folder without the rooms inside it.
    inner = [os.path.join(root, r) + os.sep for r in rooms if r.startswith(room + '/')]
    prefix = os.path.join(root, room) + os.sep
    ran = total = 0
    for path, seen in lines.items():
        if path.startswith(prefix) and not any(path.startswith(i) for i in inner):
            total += len(seen)
            ran += sum(seen.values())
    share = '%.1f%%' % (100.0 * ran / total) if total else 'n/a'
    print('| %s | %d | %d | %s |' % (room, ran, total, share))
PY
