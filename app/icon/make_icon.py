#!/usr/bin/env python3
"""Draws the program's icon, ascending bars on a light tile.

Standard library only. In the .ico, 16, 32 and 48 pixels are stored as
bitmaps, which every Windows reads; 256 as PNG, as Windows does for that size.
The same picture also goes out as an SVG and PNGs for a Linux icon theme.
Usage: make_icon.py [output.ico]
       make_icon.py --theme <dir> <name> [--indexed] [--maskable] <size>...
                     writes <dir>/<name>.svg and <dir>/<size>/<name>.png;
                     with --indexed, the PNGs hold their few colours in a
                     palette, the same pixels in a few times fewer bytes
                     (the web page's icons, which every visitor downloads);
                     with --maskable, the PNGs are the picture as a phone's
                     launcher masks it (a circle, a rounded square): the
                     tile's colour to every edge, the bars within the
                     middle circle that every mask keeps
"""
import os
import struct
import sys
import zlib

SIZES = (16, 32, 48, 256)

TILE = (0.06, 0.06, 0.94, 0.94)  # left, top, right, bottom, in units of the icon's size
TILE_RADIUS = 0.16
BORDER = 0.045
TILE_COLOUR = (246, 247, 250)
BORDER_COLOUR = (58, 74, 99)
BAR_BOTTOM = 0.80
BAR_LEFT, BAR_RIGHT = 0.19, 0.81
BAR_HEIGHTS = (0.18, 0.30, 0.43, 0.58)
BAR_COLOURS = ((120, 170, 235), (80, 140, 225), (45, 110, 210), (25, 80, 180))


def bars():
    count = len(BAR_HEIGHTS)
    gap_share = 0.35  # of one slot
    slot = (BAR_RIGHT - BAR_LEFT) / (count - gap_share)
    width = slot * (1 - gap_share)
    for i, (height, colour) in enumerate(zip(BAR_HEIGHTS, BAR_COLOURS)):
        left = BAR_LEFT + i * slot
        yield (left, BAR_BOTTOM - height, left + width, BAR_BOTTOM), colour


BARS = list(bars())


def in_rounded_rect(x, y, rect, radius):
    left, top, right, bottom = rect
    if x < left or x > right or y < top or y > bottom:
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def colour_at(x, y):
    """The colour at (x, y) in icon units, or None where the icon is clear."""
    for (left, top, right, bottom), colour in BARS:
        if left <= x <= right and top <= y <= bottom:
            return colour
    inner = (TILE[0] + BORDER, TILE[1] + BORDER, TILE[2] - BORDER, TILE[3] - BORDER)
    if in_rounded_rect(x, y, inner, TILE_RADIUS - BORDER):
        return TILE_COLOUR
    if in_rounded_rect(x, y, TILE, TILE_RADIUS):
        return BORDER_COLOUR
    return None


# A maskable icon's safe zone is the circle of 40 % of its size around its
# middle; the bars, shrunk by this much about the middle, stay inside it.
MASKABLE_SCALE = 0.8


def maskable_colour_at(x, y):
    """The maskable picture's colour at (x, y): the bars on the tile's colour, edge to edge."""
    x, y = 0.5 + (x - 0.5) / MASKABLE_SCALE, 0.5 + (y - 0.5) / MASKABLE_SCALE
    for (left, top, right, bottom), colour in BARS:
        if left <= x <= right and top <= y <= bottom:
            return colour
    return TILE_COLOUR


def render(size, colour_at=colour_at):
    """Rows of (r, g, b, a), top row first, each pixel averaged over a grid of samples."""
    samples = 4 if size <= 64 else 2
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    if c:
                        r, g, b, covered = r + c[0], g + c[1], b + c[2], covered + 1
            if covered:
                row.append((r // covered, g // covered, b // covered, 255 * covered // (samples * samples)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bitmap_entry(rows):
    """A 32-bit DIB as icons hold it: double height, bottom-up, then the AND mask."""
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + pixels + bytes(mask)


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_entry(rows):
    """The picture as a PNG of 8-bit RGBA pixels."""
    size = len(rows)
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            png_chunk(b'IDAT', zlib.compress(raw, 9)) + png_chunk(b'IEND', b''))


def indexed_png(rows):
    """The picture as a PNG of palette indices, each colour's alpha in tRNS;
    as png_entry if it has more colours than a palette holds."""
    size = len(rows)
    colours = sorted({bytes(p) for row in rows for p in row})
    if len(colours) > 256:
        return png_entry(rows)
    index = {colour: i for i, colour in enumerate(colours)}
    raw = b''.join(b'\0' + bytes(index[bytes(p)] for p in row) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 3, 0, 0, 0)) +
            png_chunk(b'PLTE', b''.join(colour[:3] for colour in colours)) +
            png_chunk(b'tRNS', bytes(colour[3] for colour in colours)) +
            png_chunk(b'IDAT', zlib.compress(raw, 9)) + png_chunk(b'IEND', b''))


def svg():
    """The picture as SVG, in a 256-unit square."""
    def scaled(value):
        return f'{value * 256:.2f}'.rstrip('0').rstrip('.')

    def rounded(rect, radius, colour):
        left, top, right, bottom = rect
        return (f'<rect x="{scaled(left)}" y="{scaled(top)}" width="{scaled(right - left)}" '
                f'height="{scaled(bottom - top)}" rx="{scaled(radius)}" fill="rgb{colour}"/>')

    inner = (TILE[0] + BORDER, TILE[1] + BORDER, TILE[2] - BORDER, TILE[3] - BORDER)
    shapes = [rounded(TILE, TILE_RADIUS, BORDER_COLOUR), rounded(inner, TILE_RADIUS - BORDER, TILE_COLOUR)]
    shapes += [rounded(rect, 0, colour) for rect, colour in BARS]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n  ' +
            '\n  '.join(shapes) + '\n</svg>\n')


def write_theme(directory, name, sizes, indexed=False, maskable=False):
    os.makedirs(directory, exist_ok=True)
    if not maskable:
        with open(os.path.join(directory, name + '.svg'), 'w') as out:
            out.write(svg())
    for size in sizes:
        os.makedirs(os.path.join(directory, str(size)), exist_ok=True)
        with open(os.path.join(directory, str(size), name + '.png'), 'wb') as out:
            rows = render(size, maskable_colour_at if maskable else colour_at)
            out.write((indexed_png if indexed else png_entry)(rows))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == '--theme':
        options = sys.argv[4:]
        flags = {'--indexed', '--maskable'}
        sizes = [int(size) for size in options if size not in flags]
        write_theme(sys.argv[2], sys.argv[3], sizes, '--indexed' in options, '--maskable' in options)
        return
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                'SortDemo.ico')
    images = []
    for size in SIZES:
        rows = render(size)
        images.append((size, png_entry(rows) if size >= 256 else bitmap_entry(rows)))
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b''
    for size, data in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(output, 'wb') as out:
        out.write(directory + entries + b''.join(data for _, data in images))


if __name__ == '__main__':
    main()
