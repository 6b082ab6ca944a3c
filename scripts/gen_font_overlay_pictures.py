#!/usr/bin/python3
"""Draws the pictures of the font substitution and overlay dialogs from simple shapes: the two
ways TrueType text goes to the printer (113 an outline letter, 114 the same letter in pixels) and
the overlay dialog's add and remove buttons (290 an arrow to the selected list, 291 one back).
Magenta (255, 0, 255) is the transparent colour of the driver's controls. Run with the system
Python (it needs PIL):  /usr/bin/python3 scripts/gen_font_overlay_pictures.py"""
import os
from PIL import Image, ImageDraw

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(TOP, "companions", "strings", "pictures")
MAGENTA = (255, 0, 255)
INK = (40, 40, 40)
PAPER = (255, 255, 255)
BLUE = (0, 84, 166)
FILL = (200, 216, 240)


def save(img, name):
    os.makedirs(OUT, exist_ok=True)
    img.convert("RGB").quantize(colors=32, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(
        os.path.join(OUT, name))


def canvas(w, h):
    img = Image.new("RGB", (w, h), MAGENTA)
    return img, ImageDraw.Draw(img)


# The letter "A" as a polygon on a 48 x 48 grid: outer outline and the counter.
OUTER = [(6, 42), (20, 6), (28, 6), (42, 42), (34, 42), (31, 33), (17, 33), (14, 42)]
COUNTER = [(19, 27), (24, 13), (29, 27)]


def outline_font():
    img, d = canvas(48, 48)
    d.rectangle([1, 1, 46, 46], fill=PAPER, outline=INK)
    d.polygon(OUTER, fill=FILL, outline=BLUE)
    d.polygon(COUNTER, fill=PAPER, outline=BLUE)
    # Curve handles on the outline: the letter is drawn from its outline.
    for x, y in [(20, 6), (28, 6), (6, 42), (42, 42)]:
        d.rectangle([x - 1, y - 1, x + 1, y + 1], fill=INK)
    return img


def bitmap_font():
    img, d = canvas(48, 48)
    d.rectangle([1, 1, 46, 46], fill=PAPER, outline=INK)
    # The same letter sampled on a 4-pixel grid: visible steps.
    mask = Image.new("L", (48, 48), 0)
    m = ImageDraw.Draw(mask)
    m.polygon(OUTER, fill=255)
    m.polygon(COUNTER, fill=0)
    for gy in range(4, 44, 4):
        for gx in range(4, 44, 4):
            if mask.getpixel((gx + 2, gy + 2)) > 128:
                d.rectangle([gx, gy, gx + 3, gy + 3], fill=BLUE)
    return img


def arrow(right):
    img, d = canvas(24, 16)
    body = [(3, 6), (13, 6), (13, 2), (21, 8), (13, 14), (13, 10), (3, 10)]
    if not right:
        body = [(24 - x, y) for x, y in body]
    d.polygon(body, fill=BLUE, outline=INK)
    return img


if __name__ == "__main__":
    save(outline_font(), "fonts_113.bmp")
    save(bitmap_font(), "fonts_114.bmp")
    save(arrow(True), "overlay_290.bmp")
    save(arrow(False), "overlay_291.bmp")
