"""Checks that two programs' icons of the same size tell the programs apart at a glance (in a menu, a
task bar): their main colours differ (the hue family that most of an icon's coloured pixels belong
to: two landscapes both mostly green look alike at 16 pixels, however their greens are arranged),
and most pixels differ clearly in colour.

Usage: check_icons_differ.py A.png B.png
Reads 8-bit RGB or RGBA PNGs, as the icon maker writes them.
"""

import colorsys
import collections
import struct
import sys
import zlib

# A pixel differs clearly when some channel differs by at least this much (of 255): more than the
# shading within one picture's own colour, less than the step between two different colours.
CLEAR_STEP = 48
# The share of pixels that must differ clearly.
CLEAR_SHARE = 0.5
# Pixels with less saturation than this are white, grey or black: they belong to no hue family.
NEUTRAL_SATURATION = 0.25
# Hue families: sectors of this many degrees around red, yellow, green, cyan, blue and magenta.
HUE_FAMILIES = ("red", "yellow", "green", "cyan", "blue", "magenta")
HUE_SECTOR_DEGREES = 60.0
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {2: 3, 6: 4}  # colour type: channels (RGB, RGBA)


def paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    if distances[0] <= distances[1] and distances[0] <= distances[2]:
        return left
    return up if distances[1] <= distances[2] else up_left


def read_png(path):
    """The picture as (width, height, rows of (r, g, b) tuples); fails on any other kind of PNG."""
    with open(path, "rb") as png:
        data = png.read()
    if not data.startswith(PNG_SIGNATURE):
        raise SystemExit("icons: %s is not a PNG" % path)
    at = len(PNG_SIGNATURE)
    compressed = b""
    width = height = channels = 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += length + 12
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour_type not in CHANNELS or interlace:
                raise SystemExit("icons: %s is not an 8-bit RGB(A) PNG without interlacing" % path)
            channels = CHANNELS[colour_type]
        elif kind == b"IDAT":
            compressed += body
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            predictor = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
            row[i] = (row[i] + predictor) & 0xFF
        rows.append([tuple(row[x * channels:x * channels + 3]) for x in range(width)])
        previous = row
    return width, height, rows


def clear_share(first, second):
    """The share of pixels in which some channel differs by CLEAR_STEP or more."""
    pixels = [(a, b) for row_a, row_b in zip(first, second) for a, b in zip(row_a, row_b)]
    clear = sum(1 for a, b in pixels if max(abs(p - q) for p, q in zip(a, b)) >= CLEAR_STEP)
    return clear / len(pixels)


def hue_family(pixel):
    """The pixel's hue family, or None for a neutral pixel."""
    hue, saturation, _ = colorsys.rgb_to_hsv(*(channel / 255.0 for channel in pixel))
    if saturation < NEUTRAL_SATURATION:
        return None
    sector = int(hue * 360.0 / HUE_SECTOR_DEGREES + 0.5) % len(HUE_FAMILIES)
    return HUE_FAMILIES[sector]


def main_colour(rows):
    """The hue family most coloured pixels belong to ("neutral" when none is coloured)."""
    families = collections.Counter(hue_family(pixel) for row in rows for pixel in row)
    families.pop(None, None)
    return families.most_common(1)[0][0] if families else "neutral"


def main():
    first_path, second_path = sys.argv[1:3]
    first = read_png(first_path)
    second = read_png(second_path)
    if first[:2] != second[:2]:
        raise SystemExit("icons: %s is %d x %d, %s is %d x %d" % (first_path, *first[:2], second_path, *second[:2]))
    share = clear_share(first[2], second[2])
    colours = (main_colour(first[2]), main_colour(second[2]))
    apart = share >= CLEAR_SHARE and colours[0] != colours[1]
    print("icons: %d x %d, main colours %s and %s, %.0f %% of the pixels differ clearly: %s and %s %s" %
          (first[0], first[1], colours[0], colours[1], share * 100, first_path, second_path,
           "tell the programs apart" if apart else "look alike"))
    if not apart:
        sys.exit(1)


if __name__ == "__main__":
    main()
