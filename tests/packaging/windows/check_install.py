#!/usr/bin/python3
"""Reads a wine prefix as the installer leaves it: its files under drive_c and
its registry (system.reg, user.reg, which wine writes when its wineserver
ends). Run it only while no wineserver serves the prefix.

  check_install.py snapshot PREFIX OUT.json
      Records every file (its hash), folder, registry key and value.
  check_install.py removed PREFIX BEFORE.json VERSION
      Checks that the prefix is as BEFORE.json found it: nothing of SortDemo
      left, no file, value or key added, changed or removed, but for empty
      folders and keys that name nothing of SortDemo (Windows Installer's own
      containers, which Windows has from the start) and the devices wine
      records anew at each start.
  check_install.py installed PREFIX EXE ICON VERSION
      Checks SortDemo as installed: the program folder holds exactly EXE,
      the Start menu's SortDemo shortcut is there, and the installed-apps
      entry has its name, publisher, version, icon, size, folder and the
      command that removes it, and is the only entry of SortDemo. Prints the
      installed program's path and the shortcut's, as Windows names them,
      on the last line, separated by a tab.

Prints each check and the totals; exits 1 if any check failed.
"""
import hashlib
import json
import os
import re
import subprocess
import sys

from report import Report

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
IDENTITY = os.path.join(ROOT, 'packaging', 'windows', 'msi_identity.py')
WXS = os.path.join(ROOT, 'packaging', 'windows', 'SortDemo.wxs.in')

UNINSTALL = r'Software\Microsoft\Windows\CurrentVersion\Uninstall'
# Where a 32-bit package's entries go in a 64-bit prefix, and in a 32-bit one.
UNINSTALL_ROOTS = (r'Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall', UNINSTALL)
# Wine records the display adapters, monitors and network cards it finds
# anew at each start (wine 10 writes the device classes under the control
# set that CurrentControlSet links to).
VOLATILE = (r'HKLM\System\CurrentControlSet\Control\Class' + '\\',
            r'HKLM\System\ControlSet001\Control\Class' + '\\',
            r'HKLM\Software\Microsoft\Windows NT\CurrentVersion\NetworkCards')
PUBLISHER = 'SortDemo developers'


def read_registry(path, hive):
    """{key: {value name: raw value text}} of one of wine's .reg files."""
    keys = {}
    current = None
    pending = ''
    with open(path, encoding='utf-8', errors='surrogateescape') as text:
        for line in text:
            line = line.rstrip('\n')
            if pending:
                line = pending + line.lstrip()
                pending = ''
            if line.endswith('\\') and current is not None and not line.startswith('['):
                pending = line[:-1]
                continue
            match = re.match(r'^\[(.*)\](?: \d+)?$', line)
            if match:
                name = match.group(1).replace('\\\\', '\\')
                current = keys.setdefault(hive + '\\' + name, {})
            elif current is not None and line and not line.startswith('#'):
                name, _, value = line.partition('=')
                current[name] = value
    return keys


def registry(prefix):
    keys = read_registry(os.path.join(prefix, 'system.reg'), 'HKLM')
    keys.update(read_registry(os.path.join(prefix, 'user.reg'), 'HKCU'))
    return keys


def files(prefix):
    """{path under drive_c: hash, or None for a folder}."""
    found = {}
    drive = os.path.join(prefix, 'drive_c')
    for folder, subfolders, names in os.walk(drive):
        relative = os.path.relpath(folder, drive)
        if relative != '.':
            found[relative] = None
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path):
                found[os.path.join(relative, name)] = 'link ' + os.readlink(path)
            else:
                with open(path, 'rb') as data:
                    found[os.path.join(relative, name)] = hashlib.sha256(data.read()).hexdigest()
    return found


def text_value(raw):
    """The text of a REG_SZ or REG_EXPAND_SZ value as wine writes it."""
    match = re.match(r'^(?:str\(2\):)?"(.*)"$', raw or '')
    if not match:
        return None
    return re.sub(r'\\(.)', r'\1', match.group(1))


def dword_value(raw):
    match = re.match(r'^dword:([0-9a-f]{8})$', raw or '')
    return int(match.group(1), 16) if match else None


def product_code(version):
    return subprocess.run(['/usr/bin/python3', IDENTITY, 'product-code', version], check=True,
                          capture_output=True, text=True).stdout.strip()


def upgrade_code():
    return re.search(r'UpgradeCode="([0-9A-F-]+)"', open(WXS).read()).group(1)


def packed(code):
    """A code as Windows Installer writes it in its own keys' names."""
    digits = code.strip('{}').replace('-', '')
    swapped = ''.join(digits[i + 1] + digits[i] for i in range(16, 32, 2))
    return digits[7::-1] + digits[11:7:-1] + digits[15:11:-1] + swapped


def names_sortdemo(text, codes):
    upper = text.upper()
    return 'SORTDEMO' in upper or any(code in upper for code in codes)


def windows_path(prefix, path):
    """The Windows path of a file under drive_c."""
    return 'C:\\' + os.path.relpath(path, os.path.join(prefix, 'drive_c')).replace('/', '\\')


def snapshot(prefix, out):
    with open(out, 'w') as record:
        json.dump({'files': files(prefix), 'registry': registry(prefix)}, record)


def removed(report, prefix, before_path, version):
    with open(before_path) as record:
        before = json.load(record)
    codes = set()
    for code in (product_code(version), '{%s}' % upgrade_code()):
        codes |= {code.strip('{}').upper(), packed(code)}
    after_files = files(prefix)
    left = []
    notes = []
    for path in sorted(set(before['files']) | set(after_files)):
        old, new = before['files'].get(path, 'absent'), after_files.get(path, 'absent')
        if old == new:
            continue
        if old == 'absent' and new is None and not names_sortdemo(path, codes) and \
                not any(p.startswith(path + os.sep) for p in after_files):
            notes.append('folder ' + path)
        else:
            left.append('file %s: %s, was %s' % (path, new, old))
    after_registry = registry(prefix)
    for key in sorted(set(before['registry']) | set(after_registry)):
        if key.startswith(VOLATILE):
            continue
        old, new = before['registry'].get(key), after_registry.get(key)
        if old == new:
            continue
        if old is None and not new and not names_sortdemo(key, codes):
            notes.append('key ' + key)
        elif old is None or new is None:
            left.append('key %s: %s' % (key, 'added with %s' % new if old is None else 'removed'))
        else:
            for name in sorted(set(old) | set(new)):
                if old.get(name) != new.get(name):
                    left.append('value %s %s: %s, was %s' % (key, name, new.get(name), old.get(name)))
    for line in left:
        print('     ' + line)
    report.check(not left, 'the prefix is as before the installation (%d differences)' % len(left))
    if notes:
        print('     left as Windows has them from the start: %s' % '; '.join(notes))
    mentions = [k for k in after_registry if names_sortdemo(k, codes)]
    mentions += ['%s %s' % (k, n) for k, values in after_registry.items() for n, v in values.items()
                 if names_sortdemo(n + v, codes)]
    mentions += [p for p in after_files if names_sortdemo(p, codes)]
    report.check(not mentions, 'no file, key or value names SortDemo or its codes (%s)' % (mentions or 'none'))


def installed(report, prefix, exe, icon, version):
    keys = registry(prefix)
    code = product_code(version)
    drive = os.path.join(prefix, 'drive_c')
    # The 32-bit program folder: "Program Files (x86)" on 64-bit Windows.
    program_files = os.path.join(drive, 'Program Files (x86)')
    if not os.path.isdir(program_files):
        program_files = os.path.join(drive, 'Program Files')
    folder = os.path.join(program_files, 'SortDemo')
    installed_exe = os.path.join(folder, 'SortDemo.exe')
    present = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    report.check(present == ['SortDemo.exe'], '%s holds SortDemo.exe alone (%s)' % (windows_path(prefix, folder),
                                                                                    present or 'nothing'))
    with open(exe, 'rb') as built:
        expected = built.read()
    same = os.path.isfile(installed_exe) and open(installed_exe, 'rb').read() == expected
    report.check(same, 'the installed SortDemo.exe is %s, byte for byte' % exe)

    # The shortcut: per machine on Windows; wine 8 puts it in the user's
    # Start menu all the same.
    menus = [os.path.join(drive, 'ProgramData', 'Microsoft', 'Windows', 'Start Menu', 'Programs')]
    users = os.path.join(drive, 'users')
    for user in sorted(os.listdir(users)):
        menus.append(os.path.join(users, user, 'AppData', 'Roaming', 'Microsoft', 'Windows', 'Start Menu', 'Programs'))
    shortcuts = [os.path.join(m, 'SortDemo.lnk') for m in menus if os.path.isfile(os.path.join(m, 'SortDemo.lnk'))]
    report.check(len(shortcuts) == 1, 'one Start menu shortcut named SortDemo (%s)' %
                 (', '.join(windows_path(prefix, s) for s in shortcuts) or 'none'))

    entries = []
    for root in UNINSTALL_ROOTS:
        for key, values in keys.items():
            if key.lower().startswith(('HKLM\\' + root + '\\').lower()) and \
                    text_value(values.get('"DisplayName"')) == 'SortDemo':
                entries.append(key)
    report.check(len(entries) == 1, 'one installed-apps entry named SortDemo (%s)' % (entries or 'none'))
    expected_key = [k for k in entries if k.upper().endswith('\\' + code)]
    if not report.check(expected_key, 'the entry is that of version %s\'s product code %s' % (version, code)):
        return None
    values = keys[expected_key[0]]
    texts = {
        'DisplayVersion': version,
        'Publisher': PUBLISHER,
        'InstallLocation': windows_path(prefix, folder) + '\\',
    }
    for name, want in texts.items():
        got = text_value(values.get('"%s"' % name))
        report.check(got == want, 'the entry\'s %s is "%s" (%s)' % (name, want, got))
    uninstall = text_value(values.get('"UninstallString"'))
    report.check(uninstall is not None and re.fullmatch(r'(?i)msiexec(\.exe)? /[xi]' + re.escape(code), uninstall),
                 'the entry removes it with msiexec and its product code (%s)' % uninstall)
    report.check(dword_value(values.get('"NoModify"')) == 1, 'the entry offers no "change"')
    # Windows Installer costs the installation for EstimatedSize; wine (8)
    # writes 0 there, and the package's ARPSIZE as Size.
    size_kib = (len(expected) + 1023) // 1024
    report.check(text_value(values.get('"Size"')) == str(size_kib) and dword_value(values.get('"EstimatedSize"'))
                 is not None, 'the entry\'s size: Size %s KiB (%s), EstimatedSize %s' %
                 (size_kib, text_value(values.get('"Size"')), dword_value(values.get('"EstimatedSize"'))))
    major, minor = (int(part) for part in version.split('.')[:2])
    report.check((dword_value(values.get('"VersionMajor"')), dword_value(values.get('"VersionMinor"'))) ==
                 (major, minor), 'the entry\'s VersionMajor and VersionMinor are %d and %d' % (major, minor))
    # The list's icon: the package's icon, kept by Windows Installer for the
    # product and named in its record of the product.
    products = [k for k in keys if k.upper().endswith('\\INSTALLER\\PRODUCTS\\' + packed(code))]
    icon_path = text_value(keys[products[0]].get('"ProductIcon"')) if products else None
    icon_file = None
    if icon_path and icon_path[:3].upper() == 'C:\\':
        icon_file = os.path.join(drive, *icon_path[3:].split('\\'))
    same_icon = icon_file and os.path.isfile(icon_file) and open(icon_file, 'rb').read() == open(icon, 'rb').read()
    report.check(bool(same_icon), 'the installed product\'s icon is %s (%s)' % (os.path.basename(icon), icon_path))
    return windows_path(prefix, installed_exe), (windows_path(prefix, shortcuts[0]) if shortcuts else '')


def main():
    args = sys.argv[1:]
    report = Report()
    if len(args) == 3 and args[0] == 'snapshot':
        snapshot(args[1], args[2])
        return 0
    if len(args) == 4 and args[0] == 'removed':
        removed(report, *args[1:])
        paths = None
    elif len(args) == 5 and args[0] == 'installed':
        paths = installed(report, *args[1:])
    else:
        sys.exit(__doc__.strip())
    print('%d passed, %d failed' % (report.passed, report.failed))
    if paths:
        print('\t'.join(paths))
    return 1 if report.failed else 0


if __name__ == '__main__':
    sys.exit(main())
