#!/usr/bin/env python3
"""Makes the program's icons: the 16 x 16 picture is drawn pixel by pixel
(as a PNG and as the 16-colour Windows icon), the larger sizes are rendered
from the SVG with ImageMagick. Run from anywhere; writes next to itself."""
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
NAME = "io.github.pellomar.Pellomar"

PALETTE = {
    ".": None,                # transparent
    "D": (0x1F, 0x4F, 0x6E),  # card edge
    "B": (0x2D, 0x6D, 0x90),  # card
    "W": (0xF5, 0xF1, 0xE6),  # picture frame, first list line
    "S": (0x8C, 0xCB, 0xEA),  # sky
    "Y": (0xFF, 0xD3, 0x5C),  # sun
    "G": (0x4F, 0x9D, 0x5C),  # hills
    "g": (0x3A, 0x7D, 0x47),  # near hills
    "L": (0x9F, 0xBD, 0xCB),  # second list line
}

PIXELS = [
    "..DDDDDDDDDDDD..",
    ".DBBBBBBBBBBBBD.",
    "DBBBBBBBBBBBBBBD",
    "DBWWWWWWWWWWWWBD",
    "DBWSSSSSSSSYYWBD",
    "DBWSSSSSSSSYYWBD",
    "DBWSSGGSSSSSSWBD",
    "DBWSGGGGSSGGGWBD",
    "DBWggggggggggWBD",
    "DBWWWWWWWWWWWWBD",
    "DBBBBBBBBBBBBBBD",
    "DBWWWWWWWWWWWWBD",
    "DBBBBBBBBBBBBBBD",
    "DBLLLLLLLBBBBBBD",
    ".DBBBBBBBBBBBBD.",
    "..DDDDDDDDDDDD..",
]


def png(width, height, rgba_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + bytes(row) for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib_4bit(pixels):
    """The 16 x 16 picture as an icon image: 4 bits per pixel, with its AND mask."""
    keys = [k for k in PALETTE if PALETTE[k] is not None]
    assert len(keys) <= 16
    index = {k: i for i, k in enumerate(keys)}
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in (PALETTE[k] for k in keys))
    palette += b"\0\0\0\0" * (16 - len(keys))
    xor = b""
    mask = b""
    for row in reversed(pixels):  # DIB rows run bottom-up
        nibbles = [index.get(c, 0) for c in row]
        xor += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, 16, 2))
        bits = 0
        for c in row:
            bits = (bits << 1) | (1 if PALETTE[c] is None else 0)
        mask += struct.pack(">H", bits) + b"\0\0"  # rows padded to 32 bits
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    return header + palette + xor + mask


# The sizes the Windows icon holds besides the 16-colour 16 x 16 one, as PNG
# images (which Windows reads from Vista on), for the taskbar and Alt+Tab.
ICO_PNG_SIZES = (32, 48, 256)


def windows_icon():
    """pellomar.ico: the 16 x 16 picture in 16 colours first, then the larger
    sizes from their PNG files."""
    images = [(16, 16, 16, 4, dib_4bit(PIXELS))]
    for size in ICO_PNG_SIZES:
        with open(os.path.join(HERE, "hicolor", f"{size}x{size}", NAME + ".png"), "rb") as f:
            images.append((size, size, 0, 32, f.read()))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, colours, bits, data in images:
        # A side of 256 is written as 0.
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    with open(os.path.join(HERE, "..", "windows", "pellomar.ico"), "wb") as f:
        f.write(directory + b"".join(data for *_, data in images))


def main():
    rows = []
    for row in PIXELS:
        assert len(row) == 16
        out = []
        for c in row:
            colour = PALETTE[c]
            out += [0, 0, 0, 0] if colour is None else [*colour, 255]
        rows.append(out)
    assert len(rows) == 16
    with open(os.path.join(HERE, "hicolor", "16x16", NAME + ".png"), "wb") as f:
        f.write(png(16, 16, rows))
    svg = os.path.join(HERE, NAME + ".svg")
    for size in (22, 24, 32, 48, 64, 128, 256):
        target = os.path.join(HERE, "hicolor", f"{size}x{size}", NAME + ".png")
        subprocess.run(["convert", "-background", "none", svg, "-resize", f"{size}x{size}", "-strip",
                        "png32:" + target], check=True)
    windows_icon()


if __name__ == "__main__":
    for size in (16, 22, 24, 32, 48, 64, 128, 256):
        os.makedirs(os.path.join(HERE, "hicolor", f"{size}x{size}"), exist_ok=True)
    main()
