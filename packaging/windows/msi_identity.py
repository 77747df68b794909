#!/usr/bin/python3
"""The codes that identify SortDemo's installer to Windows Installer.

  msi_identity.py product-code VERSION
      Prints the product code of that version. Each version is one product:
      the same version built again is the same product, which Windows
      Installer then repairs or refuses, never installs twice.
  msi_identity.py seal MSI EPOCH
      Gives a package that wixl made the two things wixl leaves to chance:
      wixl writes the time of the build into the package's summary
      information and draws its package code at random. This sets both times
      to EPOCH and the package code to one made from the package's own bytes,
      so that the same sources give the same bytes and different bytes never
      share a package code (Windows Installer takes two packages with one
      code for the same package).
"""
import hashlib
import struct
import sys
import uuid

import olefile

SUMMARY = '\x05SummaryInformation'
PID_REVNUMBER = 9  # the package code, as text: {XXXXXXXX-...}
PID_CREATE_DTM = 12
PID_LASTSAVE_DTM = 13
VT_LPSTR = 30
VT_FILETIME = 64
# The space the codes are made in: SortDemo's own.
NAMESPACE = uuid.UUID('9a4a6542-14d3-4e09-98aa-a33ca450f05e')


def property_offsets(stream):
    """The offset of each property's value (after its type) in the stream,
    and its type, by property id."""
    (section,) = struct.unpack_from('<I', stream, 28 + 16)
    _, count = struct.unpack_from('<II', stream, section)
    offsets = {}
    for i in range(count):
        pid, offset = struct.unpack_from('<II', stream, section + 8 + 8 * i)
        (kind,) = struct.unpack_from('<I', stream, section + offset)
        offsets[pid] = (section + offset + 4, kind)
    return offsets


def set_package_code(stream, offsets, code):
    start, kind = offsets[PID_REVNUMBER]
    (length,) = struct.unpack_from('<I', stream, start)
    text = ('{%s}' % str(code).upper()).encode('ascii') + b'\0'
    if kind != VT_LPSTR or length != len(text):
        sys.exit('msi_identity.py: the package code is not a text of %d bytes' % len(text))
    stream[start + 4:start + 4 + length] = text


def seal(path, epoch):
    ole = olefile.OleFileIO(path, write_mode=True)
    stream = bytearray(ole.openstream(SUMMARY).read())
    offsets = property_offsets(stream)
    # Windows file times count 100 ns from 1601.
    filetime = (epoch + 11644473600) * 10_000_000
    for pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM):
        start, kind = offsets[pid]
        if kind != VT_FILETIME:
            sys.exit('msi_identity.py: property %d is not a file time' % pid)
        struct.pack_into('<Q', stream, start, filetime)
    # First a code of zeros, so that the bytes hashed hold no chance.
    set_package_code(stream, offsets, uuid.UUID(int=0))
    ole.write_stream(SUMMARY, bytes(stream))
    ole.close()
    with open(path, 'rb') as package:
        digest = hashlib.sha256(package.read()).hexdigest()
    ole = olefile.OleFileIO(path, write_mode=True)
    set_package_code(stream, offsets, uuid.uuid5(NAMESPACE, 'package ' + digest))
    ole.write_stream(SUMMARY, bytes(stream))
    ole.close()


def main():
    if len(sys.argv) == 3 and sys.argv[1] == 'product-code':
        print('{%s}' % str(uuid.uuid5(NAMESPACE, 'product ' + sys.argv[2])).upper())
    elif len(sys.argv) == 4 and sys.argv[1] == 'seal':
        seal(sys.argv[2], int(sys.argv[3]))
    else:
        sys.exit(__doc__.strip())


if __name__ == '__main__':
    main()
