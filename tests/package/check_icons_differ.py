"""Checks that two programs' icons of the same size tell the programs apart at a glance (in a menu, a
task bar): their main colours differ (the hue family that most of an icon's coloured pixels belong
to: two landscapes both mostly green look alike at 16 pixels, however their greens are arranged),
and most pixels differ clearly in colour.

Usage: check_icons_differ.py A.png B.png
Reads 8-bit RGB or RGBA PNGs, as the icon maker writes them, through the tests' PNG reader
(tests/support, on PYTHONPATH).
"""

import colorsys
import collections
import sys

import pictures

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
def read_icon(path):
    """The icon as (width, height, rows of (r, g, b) tuples); ends the check on any other file."""
    try:
        picture = pictures.read_png(path)
    except ValueError as error:
        raise SystemExit("icons: %s" % error)
    return picture.width, picture.height, picture.rows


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
    first = read_icon(first_path)
    second = read_icon(second_path)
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
