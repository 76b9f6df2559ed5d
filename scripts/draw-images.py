#!/usr/bin/env python3
"""Draws the application's tab, intro and page-dot images into resources/images.

Run it after changing a drawing; the PNGs it writes are committed. Standard library only.
"""
import math
import os
import sys

from png_file import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
ICON_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "icons", "hicolor")

GREEN = (0x15, 0xCF, 0x64)
GREY = (0x92, 0x92, 0x92)


# Small icons: shapes as inside-tests over a unit square, 4x4 samples a pixel.
def render_icon(size, colour, inside):
    pixels = bytearray(size * size * 4)
    n = 4
    for y in range(size):
        for x in range(size):
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    if inside((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size):
                        hits += 1
            if hits:
                i = (y * size + x) * 4
                pixels[i:i + 4] = bytes((colour[0], colour[1], colour[2], round(255 * hits / (n * n))))
    return pixels


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


ICONS = {
    # A house: roof and body with a door.
    "tabbar_mainframe": minus(union(polygon([(0.5, 0.08), (0.94, 0.48), (0.06, 0.48)]), rect(0.18, 0.44, 0.82, 0.9)),
                              rect(0.42, 0.62, 0.58, 0.9)),
    # A compass: a ring and a needle.
    "tabbar_discover": union(ring(0.5, 0.5, 0.42, 0.08),
                             polygon([(0.66, 0.3), (0.56, 0.56), (0.34, 0.7), (0.44, 0.44)])),
    # A speech bubble with a tail.
    "tabbar_message": union(polygon([(0.12, 0.2), (0.88, 0.2), (0.88, 0.7), (0.4, 0.7), (0.22, 0.88), (0.26, 0.7),
                                     (0.12, 0.7)])),
    # A person: head and shoulders.
    "tabbar_contacts": union(circle(0.5, 0.32, 0.2), minus(circle(0.5, 1.0, 0.42), rect(0, 0.94, 1, 1))),
}


def draw_tabs():
    for name, shape in ICONS.items():
        for suffix, colour in (("", GREY), ("HL", GREEN)):
            for scale, tag in ((1, ""), (2, "@2x")):
                size = 25 * scale
                write_png(os.path.join(OUT, f"{name}{suffix}{tag}.png"), size, size, render_icon(size, colour, shape))


def draw_dots():
    for name, colour in (("pageDot", (0xD0, 0xD0, 0xD0)), ("selectedPageDot", (0x3B, 0xBD, 0x79))):
        for scale, tag in ((1, ""), (2, "@2x")):
            size = 8 * scale
            write_png(os.path.join(OUT, f"{name}{tag}.png"), size, size, render_icon(size, colour, circle(0.5, 0.5, 0.5)))


# Intro pages: flat shapes drawn row by row (large images, no smoothing needed).
PAGE_COLOURS = [(0x3B, 0xBD, 0x79), (0x2A, 0x9D, 0xB8), (0x4A, 0x6F, 0xD0)]
# The band along the bottom edge where the page dots rest: dark, so that both dot colours
# (the light grey and the green, which is also the first page's colour) stand out on it.
DOT_BAND = (0x24, 0x30, 0x3C)
DOT_BAND_HEIGHT = 0.08
# Pixel sizes at 2x of each device class's screen.
DEVICE_SIZES = {"_ip4": (640, 960), "_ip5": (640, 1136), "_ip6": (750, 1334), "_ip6+": (828, 1472)}


def draw_page(index, width, height):
    background = PAGE_COLOURS[index]
    pixels = bytearray(bytes((*background, 255)) * (width * height))
    white = bytes((255, 255, 255, 255))
    pale = bytes((255, 255, 255, 150))

    def fill_span(y, x0, x1, colour):
        x0, x1 = max(0, int(x0)), min(width, int(x1))
        if x1 > x0:
            start = (y * width + x0) * 4
            pixels[start:start + (x1 - x0) * 4] = colour * (x1 - x0)

    cx, cy, r = width / 2, height * 0.36, width * 0.28
    bars = [(height * 0.62, width * 0.56), (height * 0.67, width * 0.4)]
    for y in range(height):
        dy = y + 0.5 - cy
        if abs(dy) <= r:
            half = math.sqrt(r * r - dy * dy)
            fill_span(y, cx - half, cx + half, white)
            # The page's number of marks inside the circle: one, two or three dots.
            for mark in range(index + 1):
                mx = cx + (mark - index / 2) * r * 0.5
                mr = r * 0.16
                if abs(dy) <= mr:
                    mh = math.sqrt(mr * mr - dy * dy)
                    fill_span(y, mx - mh, mx + mh, bytes((*background, 255)))
        for top, bar_width in bars:
            if top <= y < top + height * 0.025:
                fill_span(y, cx - bar_width / 2, cx + bar_width / 2, pale)
        if y >= height * (1 - DOT_BAND_HEIGHT):
            fill_span(y, 0, width, bytes((*DOT_BAND, 255)))
    return pixels


def draw_intro():
    for index in range(3):
        for suffix, (width, height) in DEVICE_SIZES.items():
            write_png(os.path.join(OUT, f"intro_page{index}{suffix}@2x.png"), width, height,
                      draw_page(index, width, height))


# The application's icon: the home tab's house in white on a green rounded square, in the
# sizes the desktop's icon theme looks for (resources/icons/hicolor/NxN/apps/parvela.png).
ICON_SIZES = (48, 128, 256)


def rounded_square(radius):
    inner = union(rect(radius, 0, 1 - radius, 1), rect(0, radius, 1, 1 - radius))
    return union(inner, circle(radius, radius, radius), circle(1 - radius, radius, radius),
                 circle(radius, 1 - radius, radius), circle(1 - radius, 1 - radius, radius))


def draw_app_icon():
    house = ICONS["tabbar_mainframe"]
    inset = lambda x, y: house((x - 0.2) / 0.6, (y - 0.18) / 0.6)
    for size in ICON_SIZES:
        tile = render_icon(size, GREEN, rounded_square(0.2))
        mark = render_icon(size, (0xFF, 0xFF, 0xFF), inset)
        for i in range(0, len(tile), 4):
            a = mark[i + 3] / 255
            for c in range(3):
                tile[i + c] = round(mark[i + c] * a + tile[i + c] * (1 - a))
        folder = os.path.join(ICON_OUT, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "parvela.png"), size, size, tile)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    draw_tabs()
    draw_dots()
    draw_intro()
    draw_app_icon()
    sys.exit(0)
