#!/usr/bin/env python3
"""Draws the small pictures of the folder and drive controls and the disk prompt's picture, and
writes them as 16-colour BMP files beside this script (run it again after changing a drawing).

Each small picture is a grid of letters, one per pixel, in the colours below; "." is the
background, which is also the bottom-left pixel, the colour the controls leave out. The old-style
variant of a picture (without "95") is the same drawing with flatter colours."""
import os
import struct

PALETTE = [  # the 16 standard colours, as (r, g, b)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255)]
LETTERS = {".": 13, "k": 0, "o": 3, "y": 11, "w": 15, "s": 7, "g": 8, "b": 4, "B": 12, "l": 10,
           "G": 2, "a": 14, "t": 6, "r": 9}
# Old-style pictures: no white highlights, grey for silver.
OLD_STYLE = {"w": "y", "a": "s"}

SMALL = {
    "NFC_CLOSEDFOLDER": """
................
.kkkkk..........
kyywyyk.........
kywyyyykkkkkkk..
kyyyyyyyyyyyyok.
kyyyyyyyyyyyyok.
kyyyyyyyyyyyyok.
kyyyyyyyyyyyyok.
kyyyyyyyyyyyyok.
kyyyyyyyyyyyyok.
koooooooooooook.
.kkkkkkkkkkkkk..
................""",
    "NFC_OPENFOLDER": """
................
.kkkkk..........
koooook.........
kooooookkkkkk...
koookkkkkkkkkkkk
kookyyyyywyyyyyk
kokyyyywyyyyyyk.
kokyyyyyyyyyyyk.
kkyyyyyyyyyyyk..
kkyyyyyyyyyyyk..
kkkkkkkkkkkkk...
................
................""",
    "NFC_CURRENTFOLDER": """
........kkkkk...
.kkkkk..kwwwwk..
koooookkkwggwk..
kooooookkwwwwkk.
koookkkkkkkkkkkk
kookyyyyywyyyyyk
kokyyyywyyyyyyk.
kokyyyyyyyyyyyk.
kkyyyyyyyyyyyk..
kkyyyyyyyyyyyk..
kkkkkkkkkkkkk...
................
................""",
    "NFC_HARD": """
................
................
.kkkkkkkkkkkkkk.
kwwwwwwwwwwwwwsk
kssssssssssssssk
ksssssssssssslsk
kssssssssssssssk
kggggggggggggggk
.kkkkkkkkkkkkkk.
................
................""",
    "NFC_FLOPPY": """
................
.kkkkkkkkkkkkkk.
kwwwwwwwwwwwwwsk
ksssskkkkkkssssk
ksssssssssssssgk
kssssssssssslssk
kggggggggggggggk
.kkkkkkkkkkkkkk.
................
................
................""",
    "NFC_NETWORK": """
.kkkkkkkkkkkkkk.
kwwwwwwwwwwwwwsk
ksssssssssssslsk
kggggggggggggggk
.kkkkkkkkkkkkkk.
.......kk.......
.......kk.......
..kkkkkkkkkkkk..
..kk........kk..
.kkkk......kkkk.
.kaak......kaak.
.kkkk......kkkk.
................""",
    "NFC_CDROM": """
.....kkkkkk.....
...kkwwwwsskk...
..kwwwwaasssgk..
.kwwwwaaaasssgk.
.kwwwaakkaassgk.
.ksssaakkaasssk.
.ksssaaaaasssgk.
..kssssaassggk..
...kksssssgkk...
.....kkkkkk.....
................""",
    "NFC_RAM": """
................
..k.k.k.k.k.k...
.kkkkkkkkkkkkkk.
.kGGGGGGGGGGGGk.
.kGkkGkkGkkGkGk.
.kGkkGkkGkkGkGk.
.kGGGGGGGGGGGGk.
.kkkkkkkkkkkkkk.
..k.k.k.k.k.k...
................
................""",
}


def disk_image():
    """A 48 x 48 diskette on pure blue, the colour the disk prompt leaves out."""
    size = 48
    px = [[12] * size for _ in range(size)]

    def rect(x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                px[y][x] = c

    rect(6, 4, 42, 44, 0)      # outline
    rect(7, 5, 41, 43, 4)      # navy body
    rect(38, 5, 41, 8, 12)     # the cut corner
    rect(38, 8, 39, 9, 0)
    rect(14, 5, 34, 18, 7)     # metal shutter
    rect(14, 17, 34, 18, 8)
    rect(27, 7, 31, 16, 0)     # its window
    rect(11, 22, 37, 42, 15)   # label
    for y in (26, 30, 34, 38):
        rect(13, y, 35, y + 1, 8)
    rect(9, 39, 10, 41, 7)     # write-protect hole
    rect(38, 39, 39, 41, 7)
    return px


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    row_bytes = ((width + 1) // 2 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for x in range(0, width, 2):
            hi, lo = row[x], row[x + 1] if x + 1 < width else 0
            line.append(hi << 4 | lo)
        pixels += line + b"\0" * (row_bytes - len(line))
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
    with open(path, "wb") as f:
        f.write(header + info + palette + pixels)


def grid(text, substitute):
    lines = text.strip("\n").split("\n")
    assert all(len(line) == 16 for line in lines), text
    assert 11 <= len(lines) <= 15 and lines[-1][0] == "."
    return [[LETTERS[substitute.get(c, c)] for c in line] for line in lines]


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, text in SMALL.items():
        write_bmp(os.path.join(here, name + "95.bmp"), grid(text, {}))
        write_bmp(os.path.join(here, name + ".bmp"), grid(text, OLD_STYLE))
    write_bmp(os.path.join(here, "DISKIMAGE.bmp"), disk_image())
