#!/usr/bin/python3
"""The label check on a table of tests: what it must refuse and what it
must let through."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_labels  # noqa: E402

CASES = [
    # (what, labels, how many faults)
    ('a unit test', ['unit'], 0),
    ('an e2e test on X11, slow', ['e2e', 'x11', 'slow'], 0),
    ('a package check that needs X11', ['package', 'x11'], 0),
    ('a static analysis', ['lint'], 0),
    ('no labels', [], 1),
    ('only what it needs', ['x11', 'slow'], 1),
    ('a slow unit test', ['unit', 'slow'], 1),
    ('an e2e test that names nothing it runs on', ['e2e'], 1),
]


class Faults(unittest.TestCase):
    def test_table(self):
        for what, labels, expected in CASES:
            with self.subTest(what):
                self.assertEqual(len(check_labels.faults([('t', labels)])), expected)

    def test_each_fault_names_its_test(self):
        found = check_labels.faults([('fine', ['unit']), ('bare', []), ('quick', ['unit', 'slow'])])
        self.assertEqual([line.split(':')[0] for line in found], ['bare', 'quick'])


if __name__ == '__main__':
    unittest.main()
