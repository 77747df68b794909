#!/usr/bin/python3
"""Checks a Windows build of the program as a file: its format, machine,
subsystem, its hardening (ASLR, no-execute data, the stack protector), the
DLLs it imports and the resources it carries.

Usage: check_pe.py EXE {i386|amd64} [--form DESCRIPTION] [--name FILENAME]
                   [--symbols DEBUGFILE]

With --symbols, the file that holds the program's symbol table (the build
leaves it beside the program, SortDemo.exe.debug) tells where the stack
protector's failure routine is, and the program's code is read for the
functions that call it.

With --form, the form description it carries is also checked against the
tests' picture of the main form, tests/support/main_form.json.

Prints each check and the totals; exits 1 if any check failed.
"""
import argparse
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pefile

import main_form
from report import Report

MACHINES = {
    'i386': (pefile.MACHINE_TYPE['IMAGE_FILE_MACHINE_I386'], pefile.OPTIONAL_HEADER_MAGIC_PE, 'PE32'),
    'amd64': (pefile.MACHINE_TYPE['IMAGE_FILE_MACHINE_AMD64'], pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS, 'PE32+'),
}

# What every Windows carries: the program must run with nothing installed.
SYSTEM_DLLS = {
    'kernel32.dll', 'user32.dll', 'gdi32.dll', 'comctl32.dll', 'msvcrt.dll', 'advapi32.dll', 'shell32.dll',
    'ole32.dll', 'oleaut32.dll', 'uxtheme.dll', 'comdlg32.dll', 'version.dll',
}

# Randomized base (with the relocations it needs) and no-execute data; on
# 64-bit, randomization over the whole 64-bit address range as well.
HARDENING = {
    'i386': ['IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE', 'IMAGE_DLLCHARACTERISTICS_NX_COMPAT'],
    'amd64': ['IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE', 'IMAGE_DLLCHARACTERISTICS_NX_COMPAT',
              'IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA'],
}

# Per-monitor resolution awareness: (namespace, element, value).
DPI_SETTINGS = [
    ('http://schemas.microsoft.com/SMI/2016/WindowsSettings', 'dpiAwareness', 'PerMonitorV2, PerMonitor'),
    ('http://schemas.microsoft.com/SMI/2005/WindowsSettings', 'dpiAware', 'true/pm'),
]

ICON_SIZES = {16, 32, 48, 256}
COMMON_CONTROLS = {
    'type': 'win32',
    'name': 'Microsoft.Windows.Common-Controls',
    'version': '6.0.0.0',
    'processorArchitecture': '*',
    'publicKeyToken': '6595b64144ccf1df',
    'language': '*',
}


def resources(pe):
    """{(type, name or id): [data bytes, one per language]}; names upper-cased as FindResource compares them."""
    found = {}
    if not hasattr(pe, 'DIRECTORY_ENTRY_RESOURCE'):
        return found
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            key = (kind.id, str(entry.name).upper() if entry.name is not None else entry.id)
            for language in entry.directory.entries:
                rva, size = language.data.struct.OffsetToData, language.data.struct.Size
                found.setdefault(key, []).append(pe.get_data(rva, size))
    return found


def local_name(tag):
    return tag.rsplit('}', 1)[-1]


def check_manifest(report, data):
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        report.check(False, 'the manifest is well-formed XML (%s)' % error)
        return
    identities = [e for e in root.iter() if local_name(e.tag) == 'assemblyIdentity']
    wanted = [e for e in identities if e.get('name') == COMMON_CONTROLS['name']]
    report.check(len(wanted) == 1 and all(wanted[0].get(k) == v for k, v in COMMON_CONTROLS.items()),
                 'the manifest asks for Common-Controls 6.0.0.0 (%s)' % [dict(e.attrib) for e in wanted])
    levels = [e for e in root.iter() if local_name(e.tag) == 'requestedExecutionLevel']
    report.check(len(levels) == 1 and levels[0].get('level') == 'asInvoker' and levels[0].get('uiAccess') == 'false',
                 'the manifest asks to run asInvoker without uiAccess (%s)' % [dict(e.attrib) for e in levels])
    for namespace, element, value in DPI_SETTINGS:
        found = [(e.text or '').strip() for e in root.iter('{%s}%s' % (namespace, element))]
        report.check(found == [value], 'the manifest declares %s %s in %s (%s)' % (element, value, namespace, found))


def check_hardening(report, pe, machine):
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for name in HARDENING[machine]:
        report.check(bool(flags & pefile.DLL_CHARACTERISTICS[name]),
                     '%s (DllCharacteristics 0x%04x)' % (name, flags))
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY['IMAGE_DIRECTORY_ENTRY_BASERELOC']]
    stripped = pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS['IMAGE_FILE_RELOCS_STRIPPED']
    blocks = len(getattr(pe, 'DIRECTORY_ENTRY_BASERELOC', []))
    report.check(relocations.Size > 0 and blocks > 0 and not stripped,
                 'a base relocation directory, for the randomized base (%d bytes, %d blocks%s)' %
                 (relocations.Size, blocks, ', marked stripped' if stripped else ''))


def symbol_addresses(debug_file):
    """{name: address} of the functions the symbol table defines (binutils' nm reads PE files)."""
    listing = subprocess.run(['nm', '--defined-only', debug_file], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in 'Tt':
            found[fields[2]] = int(fields[0], 16)
    return found


def check_stack_protector(report, pe, debug_file):
    """The strong stack protector: its failure routine is linked in (libssp, statically) and the program's
    functions call it when their canary was overwritten (a relative call, E8, to it in the code)."""
    functions = symbol_addresses(debug_file)
    # 32-bit x86 names carry a leading underscore.
    name = next((n for n in ('__stack_chk_fail', '___stack_chk_fail') if n in functions), None)
    if not report.check(name is not None, 'the stack protector\'s __stack_chk_fail is linked in (%s)' % debug_file):
        return
    target = functions[name]
    base = pe.OPTIONAL_HEADER.ImageBase
    calls = 0
    for section in pe.sections:
        if not section.Characteristics & pefile.SECTION_CHARACTERISTICS['IMAGE_SCN_MEM_EXECUTE']:
            continue
        code, start = section.get_data(), base + section.VirtualAddress
        at = code.find(b'\xe8')
        while 0 <= at <= len(code) - 5:
            if start + at + 5 + struct.unpack_from('<i', code, at + 1)[0] == target:
                calls += 1
            at = code.find(b'\xe8', at + 1)
    # A few dozen of the program's functions have arrays or take addresses
    # of their locals; without the protector none calls it.
    report.check(calls >= 10, 'functions check their stack canary (%d calls to %s at 0x%x)' % (calls, name, target))


def check_icon(report, found):
    groups = found.get((pefile.RESOURCE_TYPE['RT_GROUP_ICON'], 'MAINICON'))
    if not report.check(bool(groups), 'the icon group MAINICON is present'):
        return
    data = groups[0]
    _, kind, count = struct.unpack_from('<HHH', data, 0)
    sizes, missing = set(), []
    for i in range(count):
        width, _, _, _, _, bits, _, icon_id = struct.unpack_from('<BBBBHHIH', data, 6 + 14 * i)
        sizes.add(width or 256)
        if (pefile.RESOURCE_TYPE['RT_ICON'], icon_id) not in found:
            missing.append(icon_id)
    report.check(kind == 1 and ICON_SIZES <= sizes and not missing,
                 'MAINICON holds %s pixel images, all present (has %s)' %
                 (sorted(ICON_SIZES), sorted(sizes)))


def check_version(report, pe, file_name):
    strings = {}
    for info in getattr(pe, 'FileInfo', None) or []:
        for entry in info:
            for table in getattr(entry, 'StringTable', []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    report.check(hasattr(pe, 'VS_FIXEDFILEINFO') and strings.get('OriginalFilename') == file_name and
                 bool(strings.get('FileVersion')) and bool(strings.get('ProductName')),
                 'VERSIONINFO names %s with a version (%s)' % (file_name, strings))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('exe')
    parser.add_argument('machine', choices=sorted(MACHINES))
    parser.add_argument('--form', help='the form description that TFormMain must hold, byte for byte')
    parser.add_argument('--name', default='SortDemo.exe', help='the OriginalFilename the version must give')
    parser.add_argument('--symbols', help="the file with the program's symbol table, for the stack protector")
    args = parser.parse_args()

    report = Report()
    try:
        pe = pefile.PE(args.exe)
    except (OSError, pefile.PEFormatError) as error:
        report.check(False, '%s is a PE file (%s)' % (args.exe, error))
        return 1

    machine, magic, format_name = MACHINES[args.machine]
    report.check(pe.OPTIONAL_HEADER.Magic == magic, 'format %s (magic 0x%x)' % (format_name, pe.OPTIONAL_HEADER.Magic))
    report.check(pe.FILE_HEADER.Machine == machine,
                 'machine %s (0x%x)' % (args.machine, pe.FILE_HEADER.Machine))
    report.check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE['IMAGE_SUBSYSTEM_WINDOWS_GUI'],
                 'GUI subsystem (%d)' % pe.OPTIONAL_HEADER.Subsystem)
    check_hardening(report, pe, args.machine)
    if args.symbols:
        check_stack_protector(report, pe, args.symbols)

    imported = sorted(entry.dll.decode().lower() for entry in getattr(pe, 'DIRECTORY_ENTRY_IMPORT', []))
    delayed = sorted(entry.dll.decode().lower() for entry in getattr(pe, 'DIRECTORY_ENTRY_DELAY_IMPORT', []))
    foreign = [dll for dll in imported + delayed if dll not in SYSTEM_DLLS]
    report.check(bool(imported) and not foreign,
                 'imports system DLLs only: %s%s' % (', '.join(imported + delayed),
                                                     ' (not system: %s)' % ', '.join(foreign) if foreign else ''))

    found = resources(pe)
    check_icon(report, found)
    forms = found.get((pefile.RESOURCE_TYPE['RT_RCDATA'], 'TFORMMAIN'))
    if report.check(bool(forms), 'the form description TFormMain is present (RCDATA)') and args.form:
        with open(args.form, 'rb') as source:
            report.check(forms[0] == source.read(), 'TFormMain is %s, byte for byte' % args.form)
        main_form.check(report, forms[0].decode('latin-1'), 'the TFormMain it carries')
    manifests = found.get((pefile.RESOURCE_TYPE['RT_MANIFEST'], 1))
    if report.check(bool(manifests), 'the manifest is present (type 24, id 1)'):
        check_manifest(report, manifests[0])
    check_version(report, pe, args.name)

    print('%d passed, %d failed' % (report.passed, report.failed))
    return 0 if report.failed == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
