#!/usr/bin/python3
"""Draws the pictures of the Image tab for the dialog modules from simple shapes, without any
imaging library: the colour sample scene (200) and its vivid form (221), the black-and-white
sample (210) and its six screened forms (400-405: coarse / fine pattern with dots, lines or error
diffusion), the black finish pictures (292 black toner, 293 composite black) and the colour
contrast slider ends (24 flat, 25 strong).

All pictures are 8-bit BMP files with a colour table: the sample control adjusts brightness and
contrast through that table, so every colour of a picture must be an entry of it. Magenta
(255, 0, 255) is the controls' transparent colour and is not used inside the scenes.

Usage: scripts/gen_image_pictures.py   (writes companions/strings/pictures/*.bmp)
"""
import math
import os
import struct

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(TOP, "companions", "strings", "pictures")
MAGENTA = (255, 0, 255)
W, H = 180, 120


class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def set(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.px[y][x] = colour

    def ellipse(self, cx, cy, rx, ry, colour):
        for y in range(int(cy - ry), int(cy + ry) + 1):
            for x in range(int(cx - rx), int(cx + rx) + 1):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                    self.set(x, y, colour)

    def polygon(self, points, colour):
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(math.ceil(a)), int(b) + 1):
                    self.set(x, y, colour)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def scene():
    """A summer landscape: sky, sun, mountains, a lake, a meadow, a house and a tree."""
    c = Canvas(W, H, (0, 0, 0))
    horizon = 62
    for y in range(horizon):
        c.rect(0, y, W - 1, y, mix((40, 90, 190), (175, 215, 245), y / horizon))
    # Sun with a soft glow.
    for r, col in ((20, (250, 235, 170)), (15, (252, 220, 110)), (11, (255, 205, 40))):
        c.ellipse(142, 22, r, r, col)
    # Clouds.
    for cx, cy in ((40, 18), (52, 14), (62, 19), (100, 34), (110, 31)):
        c.ellipse(cx, cy, 10, 6, (245, 248, 252))
    # Mountains: far ones blue-grey with snow, near ones green.
    c.polygon([(0, horizon), (30, 30), (55, 48), (85, 24), (120, horizon)], (110, 125, 150))
    c.polygon([(25, 37), (30, 30), (36, 36)], (240, 240, 245))
    c.polygon([(79, 30), (85, 24), (92, 31)], (240, 240, 245))
    c.polygon([(60, horizon), (120, 36), (180, 58), (180, horizon)], (80, 120, 95))
    # Lake with the sun's reflection.
    for y in range(horizon, 82):
        c.rect(0, y, 120, y, mix((70, 130, 200), (30, 80, 150), (y - horizon) / 20))
    for y in range(horizon + 2, 80, 3):
        c.rect(132 - (y - horizon) // 2 - 6, y, 132 - (y - horizon) // 2 + 6, y, (240, 210, 120))
    # Meadow.
    for y in range(horizon, H):
        t = (y - horizon) / (H - horizon)
        c.rect(121 if y < 82 else 0, y, W - 1, y, mix((120, 180, 70), (40, 110, 30), t))
    # House: walls, roof, door and windows.
    c.rect(128, 70, 166, 98, (235, 225, 200))
    c.polygon([(122, 71), (147, 52), (172, 71)], (180, 50, 40))
    c.rect(143, 84, 151, 98, (110, 70, 40))
    for x in (132, 156):
        c.rect(x, 76, x + 6, 82, (120, 170, 220))
    # Tree.
    c.rect(99, 80, 104, 102, (100, 65, 35))
    for cx, cy, r in ((101, 72, 11), (93, 78, 8), (109, 78, 8)):
        c.ellipse(cx, cy, r, r - 1, (35, 120, 45))
    c.ellipse(98, 69, 4, 3, (70, 160, 70))
    # Flowers in the meadow.
    for i, (x, y) in enumerate(((12, 100), (22, 108), (34, 98), (48, 110), (60, 102), (72, 112), (84, 106),
                                (170, 108), (118, 112))):
        col = ((220, 40, 50), (250, 210, 40), (200, 90, 200), (250, 250, 250))[i % 4]
        c.ellipse(x, y, 2.5, 2.5, col)
        c.set(x, y, (250, 200, 0))
    return c


def vivid(c):
    """The scene with stronger colours (the photo colour mode)."""
    out = Canvas(c.w, c.h, (0, 0, 0))
    for y in range(c.h):
        for x in range(c.w):
            r, g, b = c.px[y][x]
            grey = (r + g + b) / 3
            out.px[y][x] = tuple(max(0, min(255, int(grey + (v - grey) * 1.6)))
                                 for v in (r, g, b))
    return out


def luma(colour):
    r, g, b = colour
    return int(round(0.299 * r + 0.587 * g + 0.114 * b))


def grey(c):
    out = Canvas(c.w, c.h, (0, 0, 0))
    for y in range(c.h):
        for x in range(c.w):
            v = luma(c.px[y][x])
            out.px[y][x] = (v, v, v)
    return out


BLACK, WHITE = (0, 0, 0), (255, 255, 255)


def screened(g, kind, cell):
    """1-bit forms of the grey scene: clustered dots, lines, or error diffusion in cells of
    `cell` pixels."""
    out = Canvas(g.w, g.h, WHITE)
    if kind == "diffusion":
        # Floyd-Steinberg on a grid of cell x cell blocks.
        bw, bh = g.w // cell, g.h // cell
        err = [[sum(g.px[y * cell + j][x * cell + i][0] for i in range(cell) for j in range(cell)) / cell / cell
                for x in range(bw)] for y in range(bh)]
        for y in range(bh):
            for x in range(bw):
                old = err[y][x]
                new = 255 if old >= 128 else 0
                q = old - new
                for dx, dy, f in ((1, 0, 7), (-1, 1, 3), (0, 1, 5), (1, 1, 1)):
                    if 0 <= x + dx < bw and y + dy < bh:
                        err[y + dy][x + dx] += q * f / 16
                out.rect(x * cell, y * cell, x * cell + cell - 1, y * cell + cell - 1, WHITE if new else BLACK)
        return out
    for y in range(g.h):
        for x in range(g.w):
            v = (g.px[y][x][0] / 255) ** 0.8  # screens print darker than they are drawn
            if kind == "lines":
                # Horizontal lines, thicker where the picture is darker.
                t = ((y % cell) + 0.5) / cell
                ink = abs(t - 0.5) * 2 >= v
            else:
                # Round dots growing from the cell centre, covering 1 - v of the cell.
                dx = ((x % cell) + 0.5) / cell - 0.5
                dy = ((y % cell) + 0.5) / cell - 0.5
                ink = math.hypot(dx, dy) < math.sqrt((1 - v) / math.pi)
            out.px[y][x] = BLACK if ink else WHITE
    return out


def black_finish(composite):
    """A page with coloured shapes and a black bar and letter: black toner, or black mixed from
    cyan, magenta and yellow dots."""
    c = Canvas(48, 44, MAGENTA)
    c.polygon([(6, 2), (36, 2), (42, 8), (42, 41), (6, 41)], (255, 255, 255))
    for x in range(6, 43):
        c.set(x, 41, (60, 60, 60))
    for y in range(2, 42):
        c.set(6, y, (60, 60, 60))
        c.set(42, y, (60, 60, 60))
    c.ellipse(16, 12, 6, 6, (230, 60, 50))
    c.rect(26, 7, 37, 17, (40, 120, 220))

    def ink(x, y):
        if not composite:
            return (0, 0, 0)
        return ((0, 160, 220), (210, 20, 120), (240, 210, 0), (40, 40, 40))[(x + 2 * y) % 4]

    for y in range(22, 28):
        for x in range(10, 39):
            c.set(x, y, ink(x, y))
    # A capital K below the bar.
    for y in range(31, 39):
        for x in (11, 12):
            c.set(x, y, ink(x, y))
        k = abs(y - 34.5)
        for x in (int(13 + k), int(14 + k)):
            c.set(x, y, ink(x, y))
    return c


def contrast_end(strong):
    """Colour contrast slider ends: pale colour stripes, or saturated ones with black and white."""
    c = Canvas(16, 16, MAGENTA)
    cols = ((255, 60, 40), (40, 180, 60), (40, 90, 230)) if strong else ((235, 170, 160), (170, 215, 175),
                                                                           (170, 185, 230))
    for i, col in enumerate(cols):
        c.rect(2 + 4 * i, 3, 5 + 4 * i, 12, col)
    c.rect(2, 3, 13, 3, (40, 40, 40))
    c.rect(2, 12, 13, 12, (40, 40, 40))
    c.rect(2, 3, 2, 12, (40, 40, 40))
    c.rect(13, 3, 13, 12, (40, 40, 40))
    return c


def quantize(colour):
    """Fits a colour into the 6 x 7 x 6 cube of the shared colour table."""
    r, g, b = colour
    return (round(r / 51) * 51, round(g / 42.5) * 42, round(b / 51) * 51)


def save_bmp(c, name, exact=False):
    """8-bit BMP with a colour table; colours beyond 256 go to the nearest cube colour."""
    colours = {}
    for row in c.px:
        for col in row:
            colours[col] = colours.get(col, 0) + 1
    if len(colours) > 256 or not exact:
        # The most frequent colours keep their value, the rest take the nearest of them.
        keep = [col for col, _ in sorted(colours.items(), key=lambda kv: -kv[1])]
        if len(keep) > 256:
            keep = keep[:200] + sorted({quantize(col) for col in keep[200:]} - set(keep[:200]))[:56]
        table = keep[:256]
    else:
        table = list(colours)
    index = {col: i for i, col in enumerate(table)}

    def nearest(col):
        if col not in index:
            index[col] = min(range(len(table)), key=lambda i: sum((table[i][k] - col[k]) ** 2 for k in range(3)))
        return index[col]

    stride = (c.w + 3) & ~3
    pixels = bytearray()
    for y in range(c.h - 1, -1, -1):
        pixels += bytes(nearest(col) for col in c.px[y]) + bytes(stride - c.w)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in table)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, c.w, c.h, 1, 8, 0, len(pixels), 2835, 2835, len(table), 0)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(header + info + palette + pixels)


def main():
    colour = scene()
    save_bmp(colour, "image_200.bmp")
    save_bmp(vivid(colour), "image_221.bmp")
    g = grey(colour)
    save_bmp(g, "image_210.bmp")
    # 400-402 coarse, 403-405 fine; in each: dots, lines, error diffusion.
    for base, cells in ((400, (6, 5, 2)), (403, (4, 3, 1))):
        for offset, kind in enumerate(("dots", "lines", "diffusion")):
            save_bmp(screened(g, kind, cells[offset]), f"image_{base + offset}.bmp", exact=True)
    save_bmp(black_finish(False), "finish_292.bmp", exact=True)
    save_bmp(black_finish(True), "finish_293.bmp", exact=True)
    save_bmp(contrast_end(False), "slider_24.bmp", exact=True)
    save_bmp(contrast_end(True), "slider_25.bmp", exact=True)


if __name__ == "__main__":
    main()
