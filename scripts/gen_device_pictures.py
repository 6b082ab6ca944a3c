#!/usr/bin/python3
"""Draws the pictures of the device options dialogs and of the support link module from simple
shapes: the About box's logo (bitmap 1 of the dialog modules), the picture of the single-switch
dialog (392), and the support module's banner (1100), its badge (1003; magenta is transparent)
and its page icon (1102). Plain Python, no libraries: 8-bit BMP files with their own colour
table and a 32-bit icon.  Run: python3 scripts/gen_device_pictures.py"""
import os
import struct

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DIALOGS = os.path.join(TOP, "companions", "strings", "pictures")
SUPPORT = os.path.join(TOP, "companions", "supportlink", "pictures")
MAGENTA = (255, 0, 255)
FACE = (240, 240, 240)
INK = (40, 40, 40)
PAPER = (255, 255, 255)
BLUE = (0, 84, 166)
DARK_BLUE = (0, 50, 110)
LIGHT = (200, 200, 205)
GREEN = (60, 150, 80)
SCREEN = (150, 190, 150)


class Canvas:
    def __init__(self, w, h, background):
        self.w, self.h = w, h
        self.px = [[background] * w for _ in range(h)]

    def dot(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, fill=None, outline=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge and outline:
                    self.dot(x, y, outline)
                elif fill:
                    self.dot(x, y, fill)

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None):
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 + 0.5, (y1 - y0) / 2 + 0.5
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if d <= 1:
                    inner = ((x - cx) / (rx - 1.2)) ** 2 + ((y - cy) / (ry - 1.2)) ** 2 if rx > 1.5 else 0
                    self.dot(x, y, outline if outline and inner > 1 else (fill or outline))

    def polygon(self, points, fill):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            yc = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= yc < by) or (by <= yc < ay):
                    xs.append(ax + (yc - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(round(a)), int(round(b))):
                    self.dot(x, y, fill)

    def hline(self, x0, x1, y, colour):
        for x in range(x0, x1 + 1):
            self.dot(x, y, colour)

    def vline(self, x, y0, y1, colour):
        for y in range(y0, y1 + 1):
            self.dot(x, y, colour)


def save_bmp(canvas, folder, name):
    """An 8-bit bottom-up BMP with the colours used as its colour table."""
    colours = sorted({c for row in canvas.px for c in row})
    assert len(colours) <= 256, name
    index = {c: i for i, c in enumerate(colours)}
    stride = (canvas.w + 3) & ~3
    pixels = b"".join(bytes(index[c] for c in row) + b"\0" * (stride - canvas.w) for row in reversed(canvas.px))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    header = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 8, 0, len(pixels), 2835, 2835, len(colours), 0)
    offset = 14 + len(header) + len(table)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + header + table + pixels)


def save_icon(canvas, folder, name, transparent):
    """A one-image 32-bit icon; the transparent colour becomes alpha 0."""
    w, h = canvas.w, canvas.h
    xor = b"".join(struct.pack("<BBBB", c[2], c[1], c[0], 0 if c == transparent else 255)
                   for row in reversed(canvas.px) for c in row)
    mask_stride = ((w + 31) // 32) * 4
    mask = b""
    for row in reversed(canvas.px):
        bits = bytearray(mask_stride)
        for x, c in enumerate(row):
            if c == transparent:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    image = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0) + xor + mask
    with open(os.path.join(folder, name), "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 6 + 16))
        f.write(image)


def mark(c, x, y, s):
    """The maker's V in a blue square of size s at (x, y)."""
    c.rect(x, y, x + s - 1, y + s - 1, fill=BLUE, outline=DARK_BLUE)
    k = s / 40.0
    c.polygon([(x + 8 * k, y + 9 * k), (x + 14 * k, y + 9 * k), (x + 20 * k, y + 25 * k), (x + 26 * k, y + 9 * k),
               (x + 32 * k, y + 9 * k), (x + 22.5 * k, y + 32 * k), (x + 17.5 * k, y + 32 * k)], PAPER)


def about_logo():
    """64 x 64: the mark above a small printer with a sheet coming out."""
    c = Canvas(64, 64, FACE)
    c.rect(6, 40, 57, 58, fill=LIGHT, outline=INK)
    c.rect(14, 52, 49, 62, fill=PAPER, outline=INK)
    for y in (55, 58):
        c.hline(18, 44, y, LIGHT)
    c.rect(46, 43, 52, 46, fill=GREEN)
    mark(c, 14, 2, 36)
    save_bmp(c, DIALOGS, "about_1.bmp")


def option_switch():
    """48 x 40: a printer's control panel with a switch turned on."""
    c = Canvas(48, 40, MAGENTA)
    c.rect(2, 6, 45, 33, fill=LIGHT, outline=INK)
    c.rect(6, 10, 27, 22, fill=SCREEN, outline=INK)
    c.hline(9, 22, 14, INK)
    c.hline(9, 18, 18, INK)
    c.rect(31, 12, 42, 20, fill=GREEN, outline=INK)
    c.ellipse(36, 13, 41, 19, fill=PAPER, outline=INK)
    c.rect(6, 26, 11, 29, fill=BLUE)
    c.rect(14, 26, 19, 29, fill=BLUE)
    save_bmp(c, DIALOGS, "option_392.bmp")


def support():
    banner = Canvas(300, 44, BLUE)
    for x in range(300):
        shade = 40 * x // 300
        banner.vline(x, 0, 43, (0, 84 - shade // 2, 166 - shade))
    mark(banner, 6, 4, 36)
    banner.rect(52, 13, 212, 18, fill=PAPER)
    banner.rect(52, 24, 160, 27, fill=(180, 200, 230))
    save_bmp(banner, SUPPORT, "banner_1100.bmp")

    badge = Canvas(32, 32, MAGENTA)
    badge.ellipse(1, 1, 30, 30, fill=GREEN, outline=INK)
    badge.rect(12, 7, 19, 9, fill=PAPER)     # the question mark: top bar,
    badge.rect(18, 9, 20, 14, fill=PAPER)    # right side,
    badge.rect(15, 14, 19, 16, fill=PAPER)   # turn,
    badge.rect(15, 16, 17, 20, fill=PAPER)   # stem
    badge.rect(15, 23, 17, 25, fill=PAPER)   # and dot
    save_bmp(badge, SUPPORT, "badge_1003.bmp")

    icon = Canvas(32, 32, MAGENTA)
    mark(icon, 0, 0, 32)
    save_icon(icon, SUPPORT, "page_1102.ico", MAGENTA)


if __name__ == "__main__":
    about_logo()
    option_switch()
    support()
