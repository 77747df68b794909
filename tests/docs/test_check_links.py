#!/usr/bin/python3
"""The link checker on small Markdown trees: what it must refuse, and what
it must let through (code, other sites, GitHub's anchors)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_links  # noqa: E402

# Every case's tree holds docs/guide.md and pic.png besides README.md.
GUIDE = '''# The guide

## Installing on Windows

## Tests (and lanes)

## `ctest` presets

## Tests (and lanes)
'''

CASES = [
    # (what, README.md, the broken targets it must report)
    ('a file that exists', '[guide](docs/guide.md)', []),
    ('a folder that exists', '[docs](docs/)', []),
    ('a picture that exists', '![window](pic.png)', []),
    ('a missing file', 'see [it](docs/gone.md).', ['docs/gone.md']),
    ('a missing picture', '![box](docs/box.png)', ['docs/box.png']),
    ('a heading of another file', '[w](docs/guide.md#installing-on-windows)', []),
    ('punctuation and code dropped from an anchor', '[t](docs/guide.md#tests-and-lanes) [c](docs/guide.md#ctest-presets)',
     []),
    ('a repeated heading numbered', '[t](docs/guide.md#tests-and-lanes-1)', []),
    ('a heading that is not there', '[w](docs/guide.md#installing-on-linux)', ['docs/guide.md#installing-on-linux']),
    ('a heading of the file itself', '# Top\n\n[top](#top)', []),
    ('a missing heading of the file itself', '# Top\n\n[x](#bottom)', ['#bottom']),
    ('other sites are not followed', '[a](https://example.invalid/x) <http://127.0.0.1:8000/>', []),
    ('links in code are no links', '`[a](gone.md)`\n\n```\n[b](gone.md)\n```', []),
    ('two on a line, one broken', '[a](docs/guide.md) and [b](nothere.md)', ['nothere.md']),
    ('an image inside a link', '[![w](pic.png)](docs/missing.png)', ['docs/missing.png']),
]


class LinkCheckerTest(unittest.TestCase):
    def test_cases(self):
        for what, readme, broken in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                os.mkdir(os.path.join(root, 'docs'))
                for name, text in (('README.md', readme), ('docs/guide.md', GUIDE), ('pic.png', '')):
                    with open(os.path.join(root, name), 'w', encoding='utf-8') as out:
                        out.write(text)
                found = check_links.problems(os.path.join(root, 'README.md'))
                self.assertEqual([p.split(': ')[1] for p in found], broken, found)

    def test_links_from_a_subfolder_resolve_from_there(self):
        with tempfile.TemporaryDirectory() as root:
            os.mkdir(os.path.join(root, 'docs'))
            with open(os.path.join(root, 'README.md'), 'w') as out:
                out.write('# SortDemo\n')
            with open(os.path.join(root, 'docs', 'a.md'), 'w') as out:
                out.write('[back](../README.md#sortdemo) [not here](README.md)\n')
            found = check_links.problems(os.path.join(root, 'docs', 'a.md'))
            self.assertEqual([p.split(': ')[1] for p in found], ['README.md'], found)


if __name__ == '__main__':
    unittest.main()
