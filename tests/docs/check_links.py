#!/usr/bin/python3
"""Checks that every relative link in the given Markdown files leads
somewhere: the file or folder exists, and a #fragment names a heading of
the Markdown file it points into (as GitHub turns headings into anchors).
Links to other sites are not followed.

Usage: check_links.py ROOT FILE...   FILEs relative to ROOT

Prints each broken link as FILE:LINE: ...; exits 1 if there is one.
"""
import os
import re
import sys
import urllib.parse

FENCE = re.compile(r'^\s*(```|~~~)')
CODE_SPAN = re.compile(r'(`+)(?:(?!\1).)+?\1')
# [text](target "title") and ![alt](target); the text may hold one level of
# brackets (an image inside a link).
LINK = re.compile(r'!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+"[^"]*")?\s*\)')
HEADING = re.compile(r'^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$')


def lines_outside_code(text):
    """(line number, line) of the text outside fenced blocks, with inline
    code spans blanked out."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if not fenced:
            yield number, CODE_SPAN.sub(lambda m: ' ' * len(m.group(0)), line)


def slug(heading):
    """GitHub's anchor for a heading: lower case, markup and punctuation
    dropped, spaces made hyphens."""
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', heading)
    text = text.replace('`', '').lower()
    text = re.sub(r'[^\w\- ]', '', text)
    return text.replace(' ', '-')


def anchors(path, cache={}):
    if path not in cache:
        found, seen = set(), {}
        with open(path, encoding='utf-8') as markdown:
            text = markdown.read()
        fenced = False
        for line in text.splitlines():
            if FENCE.match(line):
                fenced = not fenced
                continue
            match = None if fenced else HEADING.match(line)
            if match:
                base = slug(match.group(2))
                count = seen.get(base, 0)
                seen[base] = count + 1
                found.add(base if count == 0 else '%s-%d' % (base, count))
        found.update(re.findall(r'<a\s+(?:name|id)="([^"]+)"', text))
        cache[path] = found
    return cache[path]


def problems(path):
    """The broken links of one Markdown file, as messages."""
    with open(path, encoding='utf-8') as markdown:
        text = markdown.read()
    found = []
    for number, line in lines_outside_code(text):
        for match in LINK.finditer(line):
            target = match.group(1)
            parts = urllib.parse.urlsplit(target)
            if parts.scheme or target.startswith('//'):
                continue
            where = urllib.parse.unquote(parts.path)
            resolved = os.path.normpath(os.path.join(os.path.dirname(path), where)) if where else path
            if not os.path.exists(resolved):
                found.append('%s:%d: %s: no such file or folder' % (path, number, target))
            elif parts.fragment:
                if not resolved.endswith('.md'):
                    found.append('%s:%d: %s: a fragment of a file that is not Markdown' % (path, number, target))
                elif urllib.parse.unquote(parts.fragment) not in anchors(resolved):
                    found.append('%s:%d: %s: no such heading in %s' % (path, number, target, resolved))
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, files = sys.argv[1], sys.argv[2:]
    # Messages name the files as the repository does.
    os.chdir(root)
    found = []
    for name in files:
        found += problems(os.path.relpath(name))
    for problem in found:
        print(problem)
    print('%d files, %d broken links' % (len(files), len(found)))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
