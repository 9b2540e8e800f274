"""Picture files the tests write themselves: a screenshot as a PNG for a person to look at, and a
map of one colour as a Windows bitmap.
"""

import struct
import zlib

# A bitmap's file header and its 40-byte information header; 24 bits per pixel, rows padded to 4 bytes.
_BMP_HEADERS = 14 + 40
_BMP_BITS = 24
_BMP_ROW_ALIGN = 4


def write_png(path, picture):
    """The screenshot as an 8-bit RGB PNG."""
    raw = b"".join(b"\0" + bytes(channel for pixel in row for channel in pixel) for row in picture.rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) +
                  chunk(b"IEND", b""))


def write_flat_bmp(path, width, height, colour):
    """A 24-bit Windows bitmap of the given size, every pixel colour (red, green, blue)."""
    row_size = (width * 3 + _BMP_ROW_ALIGN - 1) // _BMP_ROW_ALIGN * _BMP_ROW_ALIGN
    red, green, blue = colour
    row = bytes((blue, green, red)) * width + b"\0" * (row_size - width * 3)
    pixels = row * height
    file_header = b"BM" + struct.pack("<IHHI", _BMP_HEADERS + len(pixels), 0, 0, _BMP_HEADERS)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, _BMP_BITS, 0, len(pixels), 0, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(file_header + info_header + pixels)
