#!/usr/bin/python3
"""Checks the Windows zip: it holds exactly SortDemo.exe, byte for byte the
built one, and README.txt, which names the version and has Windows line
endings throughout.

Usage: check_zip.py ZIP EXE VERSION

Prints each check and the totals; exits 1 if any check failed.
"""
import sys
import zipfile

from report import Report


def check_readme(report, text, version):
    bare = text.replace(b'\r\n', b'').count(b'\n')
    lone = text.replace(b'\r\n', b'').count(b'\r')
    report.check(text.endswith(b'\r\n') and bare == 0 and lone == 0,
                 'README.txt ends every line with CR LF (%d bare LF, %d lone CR)' % (bare, lone))
    try:
        decoded = text.decode('ascii')
    except UnicodeDecodeError as error:
        report.check(False, 'README.txt is plain ASCII (%s)' % error)
        return
    first = decoded.split('\r\n', 1)[0]
    report.check(first == 'SortDemo %s for Windows' % version, 'README.txt is headed with the version ("%s")' % first)
    for subject in ('Sort array', 'needs nothing installed', 'Tab', 'Esc', 'screen readers'):
        report.check(subject in decoded, 'README.txt tells of "%s"' % subject)


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    zip_path, exe_path, version = sys.argv[1:]
    report = Report()
    try:
        archive = zipfile.ZipFile(zip_path)
    except (OSError, zipfile.BadZipFile) as error:
        report.check(False, '%s is a zip file (%s)' % (zip_path, error))
        print('%d passed, %d failed' % (report.passed, report.failed))
        return 1
    with archive:
        names = archive.namelist()
        report.check(sorted(names) == ['README.txt', 'SortDemo.exe'],
                     'the zip holds exactly SortDemo.exe and README.txt, at its top (%s)' % names)
        report.check(archive.testzip() is None, 'every member reads back with its CRC')
        if 'SortDemo.exe' in names:
            with open(exe_path, 'rb') as built:
                same = archive.read('SortDemo.exe') == built.read()
            report.check(same, 'SortDemo.exe is %s, byte for byte' % exe_path)
        if 'README.txt' in names:
            check_readme(report, archive.read('README.txt'), version)
    print('%d passed, %d failed' % (report.passed, report.failed))
    return 0 if report.failed == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
