#!/usr/bin/env python3
"""Converts an uncompressed 24- or 32-bit BMP (as the Windows tests save windows) to PNG, with an
optional whole-number enlargement, so drawn controls can be looked at: bmp2png.py IN OUT [SCALE]."""
import struct
import sys
import zlib


def read_bmp(path):
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    step = bits // 8
    row_bytes = (width * step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        src = y if height < 0 else abs(height) - 1 - y
        start = offset + src * row_bytes
        row = bytearray()
        for x in range(width):
            b, g, r = data[start + x * step:start + x * step + 3]
            row += bytes((r, g, b))
        rows.append(bytes(row))
    return width, abs(height), rows


def write_png(path, width, height, rows, scale):
    raw = bytearray()
    for row in rows:
        wide = b"".join(row[x * 3:x * 3 + 3] * scale for x in range(width))
        for _ in range(scale):
            raw += b"\0" + wide

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width * scale, height * scale, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) +
                chunk(b"IEND", b""))


if __name__ == "__main__":
    w, h, pixels = read_bmp(sys.argv[1])
    write_png(sys.argv[2], w, h, pixels, int(sys.argv[3]) if len(sys.argv) > 3 else 1)
