#!/usr/bin/python3
"""Checks the Windows zip: it holds exactly SortDemo.exe, byte for byte the
built one, and README.txt, which names the version and has Windows line
endings throughout. The SortDemo.exe that ships carries no debug
information or symbols; it names the file beside the build that holds them,
with that file's checksum.

Usage: check_zip.py ZIP EXE VERSION

Prints each check and the totals; exits 1 if any check failed.
"""
import os
import struct
import sys
import zipfile
import zlib

import pefile

from report import Report


def section_names(pe):
    """The sections' names; long ones ("/4") read from the COFF string table."""
    header = pe.FILE_HEADER
    strings = header.PointerToSymbolTable + 18 * header.NumberOfSymbols
    names = []
    for section in pe.sections:
        name = section.Name.rstrip(b'\0').decode('ascii', 'replace')
        if name.startswith('/') and name[1:].isdigit() and header.PointerToSymbolTable:
            start = strings + int(name[1:])
            name = pe.__data__[start:pe.__data__.find(b'\0', start)].decode('ascii', 'replace')
        names.append(name)
    return names


def check_lean(report, data, exe_path):
    pe = pefile.PE(data=data)
    names = section_names(pe)
    debug = [n for n in names if n.startswith('.debug') or n.startswith('/')]
    report.check(not debug, 'SortDemo.exe carries no debug information (debug sections: %s)' % (debug or 'none'))
    symbols = pe.FILE_HEADER.NumberOfSymbols
    report.check(symbols == 0, 'SortDemo.exe carries no symbols (%d)' % symbols)
    links = [s for s, n in zip(pe.sections, names) if n == '.gnu_debuglink']
    if not report.check(len(links) == 1, 'SortDemo.exe names its debug file (.gnu_debuglink)'):
        return
    link = links[0].get_data()
    name = link[:link.index(b'\0')].decode()
    (crc,) = struct.unpack_from('<I', link, (len(name) + 4) // 4 * 4)
    debug_path = os.path.join(os.path.dirname(exe_path), name)
    try:
        with open(debug_path, 'rb') as debug_file:
            debug_data = debug_file.read()
    except OSError as error:
        report.check(False, 'its debug file %s is beside the build (%s)' % (name, error))
        return
    report.check(zlib.crc32(debug_data) == crc, 'its debug file %s is beside the build, with the checksum it names '
                 '(%08x, the file\'s %08x)' % (debug_path, crc, zlib.crc32(debug_data)))
    kept = section_names(pefile.PE(data=debug_data))
    report.check({'.debug_info', '.debug_line'} <= set(kept),
                 '%s holds the debug information (%s)' % (name, ', '.join(n for n in kept if n.startswith('.debug'))))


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
            shipped = archive.read('SortDemo.exe')
            with open(exe_path, 'rb') as built:
                same = shipped == built.read()
            report.check(same, 'SortDemo.exe is %s, byte for byte' % exe_path)
            check_lean(report, shipped, exe_path)
        if 'README.txt' in names:
            check_readme(report, archive.read('README.txt'), version)
    print('%d passed, %d failed' % (report.passed, report.failed))
    return 0 if report.failed == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
