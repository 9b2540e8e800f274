#!/usr/bin/env bash
# Measures the map checker's peak memory on hostile map pictures next to a sound 513 x 513 pair:
# maximum resident size (/usr/bin/time) and peak heap (heaptrack, when installed).
# Usage: fuzz/measure_peak_memory.sh MAPCHECK MAKE_SAMPLE_MAPS: the built tools (not a sanitizer
# build), e.g. build/tools/gorsk-mapcheck build/tools/gorsk-make-sample-maps.
set -euo pipefail
mapcheck=$1
make_sample_maps=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_sample_maps" "$work" >/dev/null
cp "$work/color.bmp" "$work/sound.bmp"

python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]

def bmp(width, height, bpp, compression, palette, pixels, colors_used=0, pixel_offset=None):
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bpp, compression, len(pixels), 2835, 2835, colors_used, 0)
    pal = b''.join(struct.pack('<BBBB', (c >> 16) & 255, (c >> 8) & 255, c & 255, 0) for c in palette)
    offset = 14 + 40 + len(pal) if pixel_offset is None else pixel_offset
    head = b'BM' + struct.pack('<IHHI', 14 + 40 + len(pal) + len(pixels), 0, 0, offset)
    return head + info + pal + pixels

def write(name, data):
    with open(f'{work}/{name}', 'wb') as f:
        f.write(data)

grey = [i * 0x010101 for i in range(256)]
# 100000 x 100000 declared, 24 bits, a few bytes of pixels: refused before any pixel is kept.
write('claims-huge.bmp', bmp(100000, 100000, 24, 0, [], b'\0' * 64))
# 100000 x 100000 RLE8, top-down: runs far past the right edge on every one of 600 rows, then
# deltas to the right and 1000 rows down, then more rows of runs: 16 MB of stream in all.
rows = bytearray()
for _ in range(600):
    rows += bytes([255, 7]) * 400 + b'\0\0'
rows += bytes([0, 2, 255, 10]) * 100
while len(rows) < 16 * 1024 * 1024:
    rows += bytes([255, 9]) * 1000 + b'\0\0'
write('rle-huge.bmp', bmp(100000, -100000, 8, 1, grey, bytes(rows) + b'\0\1'))
# A palette count past the end of the file.
write('palette-past-end.bmp', bmp(4, 4, 8, 0, grey[:2], b'\0' * 16, colors_used=256, pixel_offset=0))
# An RLE stream that runs past the picture's last row and right edge.
write('rle-past-picture.bmp', bmp(16, 16, 8, 1, grey, bytes([255, 3]) * 50000 + bytes([0, 2, 200, 200]) * 100 + b'\0\1'))
# A sound 20000 x 1000 24-bit picture (60 MB): only the top-left 513 x 513 pixels are read.
row = bytes(range(256)) * (20000 * 3 // 256) + bytes(20000 * 3 % 256)
write('wide-24.bmp', bmp(20000, -1000, 24, 0, [], row * 1000))
# Cut in its pixel rows, zero width, negative width.
sound = open(f'{work}/sound.bmp', 'rb').read()
write('truncated.bmp', sound[: len(sound) // 2])
zero = bytearray(sound); zero[18:22] = struct.pack('<i', 0); write('zero-width.bmp', bytes(zero[:200]))
negative = bytearray(sound); negative[18:22] = struct.pack('<i', -513); write('negative-width.bmp', bytes(negative[:200]))
PY

printf '%-22s %14s %14s %10s\n' "height picture" "max RSS (KB)" "peak heap (B)" "seconds"
for name in sound claims-huge rle-huge palette-past-end rle-past-picture wide-24 truncated zero-width negative-width; do
  picture=$work/$name.bmp
  /usr/bin/time -o "$work/time.txt" -f '%M %e' "$mapcheck" "$picture" "$work/sound.bmp" >/dev/null || true
  read -r rss seconds < <(tail -1 "$work/time.txt")
  heap=n/a
  if command -v heaptrack >/dev/null; then
    heaptrack -o "$work/trace" "$mapcheck" "$picture" "$work/sound.bmp" >/dev/null 2>&1 || true
    heap=$(heaptrack_print "$work"/trace.* 2>/dev/null | sed -n 's/^peak heap memory consumption: //p')
    rm -f "$work"/trace.*
  fi
  printf '%-22s %14s %14s %10s\n' "$name" "$rss" "$heap" "$seconds"
done
