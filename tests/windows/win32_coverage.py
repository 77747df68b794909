#!/usr/bin/python3
"""win32_coverage.py <gcov> <build dir> [source folder]

The line and branch coverage of one source folder (ui/backend/win32 unless
given) from a MinGW build made with --coverage whose tests have run under
wine: every .gcda counter file in the build is read with the MinGW gcov
(<gcov>, x86_64-w64-mingw32-gcov or i686-w64-mingw32-gcov) in its JSON form,
and the counts of the folder's sources are merged over every object that
compiled them (a header's inline code is counted once per line). Prints one
row per file and the total; exits 1 if the build holds no counters."""
import json
import os
import subprocess
import sys


def gcda_files(build):
    for folder, _, files in os.walk(build):
        for name in files:
            if name.endswith('.gcda'):
                yield os.path.join(folder, name)


def merge(gcov, build, folder):
    """{file: {line: (executed, [taken per branch])}} for the folder's sources."""
    seen = {}
    for gcda in gcda_files(build):
        run = subprocess.run([gcov, '--json-format', '--stdout', '--branch-probabilities', os.path.basename(gcda)],
                             cwd=os.path.dirname(gcda), capture_output=True, text=True, check=True)
        for document in run.stdout.splitlines():
            if not document.strip():
                continue
            for source in json.loads(document)['files']:
                name = os.path.normpath(source['file'])
                if not name.startswith(folder + os.sep):
                    continue
                lines = seen.setdefault(name, {})
                for line in source['lines']:
                    number = line['line_number']
                    executed, taken = lines.get(number, (False, []))
                    branches = [b['count'] > 0 for b in line.get('branches', [])]
                    if len(branches) > len(taken):
                        taken = taken + [False] * (len(branches) - len(taken))
                    taken = [t or (i < len(branches) and branches[i]) for i, t in enumerate(taken)]
                    lines[number] = (executed or line['count'] > 0, taken)
    return seen


def percent(part, whole):
    return f'{100.0 * part / whole:5.1f} %' if whole else '   - '


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    gcov, build = sys.argv[1:3]
    folder = os.path.normpath(sys.argv[3] if len(sys.argv) > 3 else 'ui/backend/win32')
    seen = merge(gcov, build, folder)
    if not seen:
        print(f'no coverage counters for {folder} in {build}: build with --coverage and run the tests first')
        return 1
    print(f'{"file":<40} {"lines":>16} {"branches":>18}')
    totals = [0, 0, 0, 0]
    for name in sorted(seen):
        lines = seen[name].values()
        counts = [sum(1 for executed, _ in lines if executed), len(lines),
                  sum(sum(taken) for _, taken in lines), sum(len(taken) for _, taken in lines)]
        totals = [t + c for t, c in zip(totals, counts)]
        print(f'{name:<40} {counts[0]:>4}/{counts[1]:<4} {percent(counts[0], counts[1])} '
              f'{counts[2]:>4}/{counts[3]:<4} {percent(counts[2], counts[3])}')
    print(f'{"total":<40} {totals[0]:>4}/{totals[1]:<4} {percent(totals[0], totals[1])} '
          f'{totals[2]:>4}/{totals[3]:<4} {percent(totals[2], totals[3])}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
