#!/usr/bin/python3
"""Checks the Windows installer as a file, read with msitools: a 32-bit
package, per machine, of SortDemo at the version of the program's version
resource, with SortDemo.exe byte for byte the built one, going into the
program folder, with its Start menu shortcut, its icon and size for the
installed-apps list, the upgrade code of every version, and the refusal of
a downgrade.

Usage: check_msi.py MSI EXE VERSION

Prints each check and the totals; exits 1 if any check failed.
"""
import os
import re
import subprocess
import sys
import tempfile

import pefile

from report import Report

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
IDENTITY = os.path.join(ROOT, 'packaging', 'windows', 'msi_identity.py')
WXS = os.path.join(ROOT, 'packaging', 'windows', 'SortDemo.wxs.in')


def table(msi, name):
    """The rows of a table as dictionaries of its columns."""
    # msiinfo writes a table's binary columns (the icon) as files beside it.
    with tempfile.TemporaryDirectory() as scratch:
        text = subprocess.run(['msiinfo', 'export', os.path.abspath(msi), name], check=True, capture_output=True,
                              text=True, cwd=scratch).stdout
    lines = [line.rstrip('\r') for line in text.splitlines() if line.strip()]
    columns = lines[0].split('\t')
    return [dict(zip(columns, line.split('\t') + [''] * len(columns))) for line in lines[3:]]


def summary(msi):
    text = subprocess.run(['msiinfo', 'suminfo', msi], check=True, capture_output=True, text=True).stdout
    return dict(line.split(': ', 1) for line in text.splitlines() if ': ' in line)


def version_resource(exe):
    pe = pefile.PE(exe)
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xffff, fixed.FileVersionLS >> 16,
               fixed.FileVersionLS & 0xffff)
    strings = {}
    for info in pe.FileInfo[0]:
        for table_ in getattr(info, 'StringTable', []):
            strings.update({k.decode(): v.decode() for k, v in table_.entries.items()})
    return numbers, strings


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip())
    msi, exe, version = sys.argv[1:]
    report = Report()

    info = summary(msi)
    report.check(info.get('Template') == 'Intel;1033', 'a 32-bit x86 package (Template %s)' % info.get('Template'))
    report.check(info.get('Subject') == 'SortDemo %s' % version, 'its subject is "SortDemo %s" (%s)' %
                 (version, info.get('Subject')))

    properties = {row['Property']: row['Value'] for row in table(msi, 'Property')}
    numbers, strings = version_resource(exe)
    report.check(properties.get('ProductVersion') == version == strings.get('ProductVersion') ==
                 '%d.%d.%d' % numbers[:3], 'the product version %s is the program\'s version resource\'s '
                 '(%s, %d.%d.%d.%d)' % (properties.get('ProductVersion'), strings.get('ProductVersion'), *numbers))
    report.check(properties.get('ProductName') == 'SortDemo', 'the product is named SortDemo')
    report.check(properties.get('Manufacturer') == 'SortDemo developers', 'the publisher is "SortDemo developers" '
                 '(%s)' % properties.get('Manufacturer'))
    report.check(properties.get('ALLUSERS') == '1', 'it installs per machine (ALLUSERS %s)' %
                 properties.get('ALLUSERS'))
    code = subprocess.run(['/usr/bin/python3', IDENTITY, 'product-code', version], check=True, capture_output=True,
                          text=True).stdout.strip()
    report.check(properties.get('ProductCode') == code, 'the product code is that of version %s (%s)' %
                 (version, properties.get('ProductCode')))
    upgrade = '{%s}' % re.search(r'UpgradeCode="([0-9A-F-]+)"', open(WXS).read()).group(1)
    report.check(properties.get('UpgradeCode') == upgrade, 'the upgrade code is SortDemo\'s (%s)' %
                 properties.get('UpgradeCode'))

    files = table(msi, 'File')
    size = os.path.getsize(exe)
    report.check([(f['FileName'], f['FileSize'], f['Version']) for f in files] ==
                 [('SortDemo.exe', str(size), '%d.%d.%d.%d' % numbers)],
                 'it installs SortDemo.exe alone, of %d bytes, version %d.%d.%d.%d (%s)' %
                 (size, *numbers, [(f['FileName'], f['FileSize'], f['Version']) for f in files]))
    with tempfile.TemporaryDirectory() as unpacked:
        subprocess.run(['msiextract', '-C', unpacked, msi], check=True, capture_output=True)
        extracted = [os.path.join(folder, name) for folder, _, names in os.walk(unpacked) for name in names]
        same = len(extracted) == 1 and open(extracted[0], 'rb').read() == open(exe, 'rb').read()
        report.check(same, 'the SortDemo.exe it carries is %s, byte for byte (%s)' %
                     (exe, [os.path.relpath(p, unpacked) for p in extracted]))
        report.check(len(extracted) == 1 and extracted[0].endswith('/Program Files/SortDemo/SortDemo.exe'),
                     'into the folder SortDemo of the 32-bit program folder')

    shortcuts = table(msi, 'Shortcut')
    report.check([(s['Name'], s['Directory_'], s['Target'], s['Icon_']) for s in shortcuts] ==
                 [('SortDemo', 'ProgramMenuFolder', '[#SortDemo.exe]', properties.get('ARPPRODUCTICON'))],
                 'one Start menu shortcut, SortDemo, to the installed SortDemo.exe, with the icon (%s)' %
                 [(s['Name'], s['Directory_'], s['Target'], s['Icon_']) for s in shortcuts])
    icons = [row['Name'] for row in table(msi, 'Icon')]
    report.check(properties.get('ARPPRODUCTICON') in icons, 'the installed-apps list shows its icon (%s of %s)' %
                 (properties.get('ARPPRODUCTICON'), icons))
    report.check(properties.get('ARPSIZE') == str((size + 1023) // 1024), 'the list gives its size, %s KiB' %
                 properties.get('ARPSIZE'))

    rows = table(msi, 'Upgrade')
    newer = [r for r in rows if r['UpgradeCode'] == upgrade and r['VersionMin'] == version and not r['VersionMax']]
    older = [r for r in rows if r['UpgradeCode'] == upgrade and r['VersionMax'] == version and not r['VersionMin']]
    report.check(len(newer) == 1 and len(older) == 1, 'it looks for older versions to replace and newer ones '
                 'to refuse (%d rows)' % len(rows))
    conditions = table(msi, 'LaunchCondition')
    refusal = [c for c in conditions if newer and newer[0]['ActionProperty'] in c['Condition']]
    report.check(len(refusal) == 1 and 'A newer version of SortDemo is already installed' in refusal[0]['Description'],
                 'a newer version refuses it with a message (%s)' % (refusal[0]['Description'] if refusal else None))
    removal = [r for r in table(msi, 'InstallExecuteSequence') if r['Action'] == 'RemoveExistingProducts']
    report.check(len(removal) == 1, 'an older version goes in the installation of this one')

    print('%d passed, %d failed' % (report.passed, report.failed))
    return 1 if report.failed else 0


if __name__ == '__main__':
    sys.exit(main())
