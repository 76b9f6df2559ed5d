#!/usr/bin/env python3
"""Draws the navigation bar's button images (Back and Share, normal and pressed) at 1x
and 2x into resources/images. Standard library only: strokes are round-capped polylines
on a 24-point grid, rasterised with 4x4 supersampling and written as RGBA PNG."""

import math
import pathlib
import sys

from png_file import png_bytes

GRID = 24  # points
SAMPLES = 4

# Round-capped polylines in points, and the stroke width.
SHAPES = {
    "Back": ([[(15.5, 4.5), (8.0, 12.0), (15.5, 19.5)]], 2.4),
    "Share": ([[(8.5, 9.5), (5.0, 9.5), (5.0, 21.0), (19.0, 21.0), (19.0, 9.5), (15.5, 9.5)],
               [(12.0, 3.0), (12.0, 15.0)],
               [(8.0, 7.0), (12.0, 3.0), (16.0, 7.0)]], 1.8),
}
NORMAL = (0x4A, 0x4A, 0x4A)
PRESSED = (0x15, 0xCF, 0x64)  # the application's green


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def coverage(polylines, width, x, y, scale):
    """The share of pixel (x, y) that the strokes cover, at `scale` pixels per point."""
    inside = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = (x + (sx + 0.5) / SAMPLES) / scale
            py = (y + (sy + 0.5) / SAMPLES) / scale
            if any(segment_distance(px, py, line[i], line[i + 1]) <= width / 2
                   for line in polylines for i in range(len(line) - 1)):
                inside += 1
    return inside / (SAMPLES * SAMPLES)


def draw(polylines, width, colour, scale):
    side = GRID * scale
    pixels = bytearray()
    for y in range(side):
        for x in range(side):
            alpha = round(255 * coverage(polylines, width, x, y, scale))
            pixels += bytes([*colour, alpha] if alpha else [0, 0, 0, 0])
    return png_bytes(side, side, pixels)


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "resources" / "images"
    folder.mkdir(parents=True, exist_ok=True)
    for name, (polylines, width) in SHAPES.items():
        for suffix, colour in (("", NORMAL), ("_hover", PRESSED)):
            for scale, tail in ((1, ""), (2, "@2x")):
                (folder / f"{name}{suffix}{tail}.png").write_bytes(draw(polylines, width, colour, scale))


if __name__ == "__main__":
    main()
