#!/usr/bin/python3
"""check_labels.py <ctest> <build dir>

Every test of the build carries the labels that the quick check and the
lanes select by: one kind (unit, e2e, package, compiler, fuzz, lint); an e2e test
also what it runs on (x11, wayland, atspi, browser); and no unit test is
slow, so `ctest -L unit` stays a matter of seconds. A test added without
them would drop out of the quick check unseen.

ctest lists the tests from a copy of the build's CTestTestfile.cmake
files: listing them in the build itself would rewrite the log of the run
that is calling this check."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

KINDS = {'unit', 'e2e', 'package', 'compiler', 'fuzz', 'lint'}
E2E_NEEDS = {'x11', 'wayland', 'atspi', 'browser'}


def faults(tests):
    """tests: (name, labels) pairs. Returns one line per fault."""
    found = []
    for name, labels in tests:
        labels = set(labels)
        kinds = labels & KINDS
        if not kinds:
            found.append(f'{name}: no kind label (one of {", ".join(sorted(KINDS))})')
        if 'unit' in labels and 'slow' in labels:
            found.append(f'{name}: unit and slow')
        if 'e2e' in labels and not labels & E2E_NEEDS:
            found.append(f'{name}: e2e without what it runs on (one of {", ".join(sorted(E2E_NEEDS))})')
    return found


def listed_tests(ctest, build):
    with tempfile.TemporaryDirectory() as copy:
        for folder, _, files in os.walk(build):
            if 'CTestTestfile.cmake' in files:
                target = os.path.join(copy, os.path.relpath(folder, build))
                os.makedirs(target, exist_ok=True)
                shutil.copy(os.path.join(folder, 'CTestTestfile.cmake'), target)
        listing = subprocess.run([ctest, '--test-dir', copy, '--show-only=json-v1'], check=True,
                                 capture_output=True, text=True).stdout
    tests = []
    for test in json.loads(listing)['tests']:
        labels = next((p['value'] for p in test.get('properties', []) if p['name'] == 'LABELS'), [])
        tests.append((test['name'], labels))
    return tests


def main():
    ctest, build = sys.argv[1:3]
    tests = listed_tests(ctest, build)
    if not tests:
        print(f'FAIL no tests listed in {build}')
        return 1
    found = faults(tests)
    for line in found:
        print(f'FAIL {line}')
    print(f'{len(tests)} tests listed, {len(found)} label faults')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
