"""Picture files: a screenshot written as a PNG for a person to look at, a picture or a map of one
colour as a Windows bitmap, a map of one colour as a PNG of any size (the largest maps among them),
and a PNG a program wrote read back.
"""

import struct
import zlib

import xdesk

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


def write_bmp(path, picture):
    """The picture (xdesk.Screenshot) as a 24-bit Windows bitmap, bottom row first."""
    row_size = (picture.width * 3 + _BMP_ROW_ALIGN - 1) // _BMP_ROW_ALIGN * _BMP_ROW_ALIGN
    padding = b"\0" * (row_size - picture.width * 3)
    pixels = b"".join(bytes(channel for red, green, blue in row for channel in (blue, green, red)) + padding
                      for row in reversed(picture.rows))
    file_header = b"BM" + struct.pack("<IHHI", _BMP_HEADERS + len(pixels), 0, 0, _BMP_HEADERS)
    info_header = struct.pack("<IiiHHIIiiII", 40, picture.width, picture.height, 1, _BMP_BITS, 0, len(pixels), 0, 0,
                              0, 0)
    with open(path, "wb") as out:
        out.write(file_header + info_header + pixels)


def write_png_rows(path, width, height, colour_type, row_of, damaged=False):
    """An 8-bit PNG of grey (colour type 0) or RGB (2) rows, row_of(y) giving each row's bytes,
    compressed row by row so that the largest maps are written in a moment. Damaged: only the
    first half of the compressed data is written (the chunk's length saying so), a picture whose
    form is sound but whose pixels run out while they are decoded."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    compressor = zlib.compressobj(1)
    parts = [compressor.compress(b"\0" + row_of(y)) for y in range(height)]
    parts.append(compressor.flush())
    data = b"".join(parts)
    if damaged:
        data = data[:len(data) // 2]
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


# Adam7's passes: each one's first column and row and its steps across and down.
_ADAM7_PASSES = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def write_flat_png(path, side, colour_type, pixel, interlaced):
    """A side x side 8-bit PNG of grey (colour type 0) or RGB (2) pixels all of the bytes pixel,
    interlaced (Adam7) or not, compressed so that the largest maps are written in a moment."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    compressor = zlib.compressobj(1)
    passes = _ADAM7_PASSES if interlaced else ((0, 0, 1, 1),)
    parts = []
    for first_x, first_y, step_x, step_y in passes:
        width = (side - first_x + step_x - 1) // step_x
        row = b"\0" + pixel * width
        parts.extend(compressor.compress(row) for _ in range((side - first_y + step_y - 1) // step_y) if width > 0)
    parts.append(compressor.flush())
    header = struct.pack(">IIBBBBB", side, side, 8, colour_type, 0, 0, 1 if interlaced else 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", b"".join(parts)) +
                  chunk(b"IEND", b""))


def write_flat_maps_png(height_path, colour_path, side, height, colour, interlaced=False):
    """A height map and a colour map of side x side pixels, each of one value, as PNG pictures,
    interlaced or not."""
    write_flat_png(height_path, side, 0, bytes((height,)), interlaced)
    write_flat_png(colour_path, side, 2, bytes(colour), interlaced)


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


# PNG's signature, colour types (grey, RGB, RGBA) and their channel counts, and its row filters.
_PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
_PNG_CHANNELS = {0: 1, 2: 3, 6: 4}
_FILTER_NONE, _FILTER_SUB, _FILTER_UP, _FILTER_AVERAGE, _FILTER_PAETH = range(5)


def _paeth(left, up, up_left):
    estimate = left + up - up_left
    to_left, to_up, to_up_left = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
    if to_left <= to_up and to_left <= to_up_left:
        return left
    return up if to_up <= to_up_left else up_left


def read_png(path):
    """An 8-bit, non-interlaced grey, RGB or RGBA PNG as a picture of (red, green, blue) pixels
    (what the programs write); ValueError for any other file."""
    with open(path, "rb") as source:
        data = source.read()
    if not data.startswith(_PNG_SIGNATURE):
        raise ValueError("%s is not a PNG file" % path)
    at = len(_PNG_SIGNATURE)
    header = None
    compressed = b""
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("%s has no header" % path)
    width, height, depth, colour_type, _compression, _filter, interlace = header
    if depth != 8 or colour_type not in _PNG_CHANNELS or interlace != 0:
        raise ValueError("%s: %d-bit colour type %d, interlace %d not read here" % (path, depth, colour_type, interlace))
    channels = _PNG_CHANNELS[colour_type]
    stride = width * channels
    raw = zlib.decompress(compressed)
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            up_left = previous[x - channels] if x >= channels else 0
            if kind == _FILTER_SUB:
                line[x] = (line[x] + left) & 0xFF
            elif kind == _FILTER_UP:
                line[x] = (line[x] + up) & 0xFF
            elif kind == _FILTER_AVERAGE:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == _FILTER_PAETH:
                line[x] = (line[x] + _paeth(left, up, up_left)) & 0xFF
            elif kind != _FILTER_NONE:
                raise ValueError("%s: unknown row filter %d" % (path, kind))
        if channels == 1:
            rows.append([(grey, grey, grey) for grey in line])
        else:
            rows.append(list(zip(line[0::channels], line[1::channels], line[2::channels])))
        previous = line
    return xdesk.Screenshot(width, height, rows)
