"""The PNG writer of the image scripts: 8-bit RGBA, no interlace, one deflated IDAT.
Standard library only."""

import struct
import zlib


def png_bytes(width, height, pixels):
    """pixels: the RGBA rows one after the other, width * 4 bytes each."""
    stride = width * 4
    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        raw += pixels[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def write_png(path, width, height, pixels):
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, pixels))
