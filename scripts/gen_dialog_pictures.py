#!/usr/bin/python3
"""Draws the pictures of the dialog modules (logo, duplex, orientation, quality and slider-end
icons) and the solid-colour fixtures of the control tests from simple shapes. Magenta
(255, 0, 255) is the transparent colour of the driver's controls. Run with the system Python
(it needs PIL):  /usr/bin/python3 scripts/gen_dialog_pictures.py"""
import os
from PIL import Image, ImageDraw

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(TOP, "companions", "strings", "pictures")
FIX = os.path.join(TOP, "tests", "controls", "fixtures")
MAGENTA = (255, 0, 255)
INK = (40, 40, 40)
PAPER = (255, 255, 255)
BLUE = (0, 84, 166)
GREY = (128, 128, 128)


def save(img, folder, name):
    os.makedirs(folder, exist_ok=True)
    # 8-bit pictures: the controls adjust their colour tables.
    img.convert("RGB").quantize(colors=32, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(
        os.path.join(folder, name))


def canvas(w, h):
    img = Image.new("RGB", (w, h), MAGENTA)
    return img, ImageDraw.Draw(img)


def page(d, box, fold=6):
    x0, y0, x1, y1 = box
    d.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], fill=PAPER, outline=INK)
    d.line([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], fill=INK)


def text_lines(d, box, step=4):
    x0, y0, x1, y1 = box
    for y in range(y0, y1, step):
        d.line([(x0, y), (x1, y)], fill=GREY)


def logo():
    img, d = canvas(40, 26)
    d.rounded_rectangle([1, 1, 38, 24], radius=5, fill=BLUE, outline=(0, 50, 110))
    d.polygon([(8, 6), (13, 6), (20, 17), (27, 6), (32, 6), (22, 21), (18, 21)], fill=PAPER)
    return img


def duplex(kind):
    """0 one-sided, 1 long edge, 2 short edge, then the same three with manual turning marks."""
    img, d = canvas(48, 40)
    if kind % 3 == 0:
        page(d, (14, 4, 36, 34))
        text_lines(d, (18, 12, 31, 30))
    else:
        page(d, (20, 8, 42, 36))
        page(d, (6, 2, 28, 30))
        text_lines(d, (10, 10, 23, 26))
        if kind % 3 == 1:  # turned over the long edge: arrow along the side
            d.line([(3, 8), (3, 30)], fill=BLUE, width=2)
            d.polygon([(0, 27), (6, 27), (3, 33)], fill=BLUE)
        else:  # turned over the short edge: arrow along the top
            d.line([(10, 38), (34, 38)], fill=BLUE, width=2)
            d.polygon([(31, 35), (31, 41), (37, 38)], fill=BLUE)
    if kind >= 3:
        d.ellipse([36, 28, 46, 38], fill=(230, 160, 0), outline=INK)
    return img


def orientation(landscape, turned):
    img, d = canvas(40, 40)
    box = (4, 10, 36, 32) if landscape else (9, 3, 31, 37)
    page(d, box)
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) // 2, (y0 + y1) // 2
    # A large capital A drawn from strokes, upside down when turned.
    s = 8
    pts = [(cx - s, cy + s), (cx, cy - s), (cx + s, cy + s)]
    bar = [(cx - s // 2, cy + 1), (cx + s // 2, cy + 1)]
    if turned:
        pts = [(x, 2 * cy - y) for x, y in pts]
        bar = [(x, 2 * cy - y) for x, y in bar]
    d.line(pts, fill=BLUE, width=3)
    d.line(bar, fill=BLUE, width=2)
    return img


def quality(level):
    img, d = canvas(40, 32)
    page(d, (6, 2, 34, 30))
    step = [8, 6, 4, 3][level]
    for x in range(10, 30, step):
        for y in range(8, 26, step):
            d.rectangle([x, y, x + 1, y + 1], fill=INK)
    return img


def slider_end(kind):
    """Sun (light) and moon (dark), half circles for low and high contrast."""
    img, d = canvas(16, 16)
    if kind == "light":
        d.ellipse([4, 4, 11, 11], fill=(250, 210, 40), outline=INK)
    elif kind == "dark":
        d.ellipse([3, 3, 12, 12], fill=INK)
    elif kind == "flat":
        d.rectangle([2, 5, 13, 10], fill=GREY, outline=INK)
    else:
        d.rectangle([2, 3, 7, 12], fill=PAPER, outline=INK)
        d.rectangle([8, 3, 13, 12], fill=INK)
    return img


def printer_icon():
    """A printer: body, paper tray in front, a sheet coming out at the top."""
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle([8, 2, 23, 12], fill=PAPER, outline=INK)
    d.rounded_rectangle([2, 10, 29, 24], radius=3, fill=(200, 200, 205), outline=INK)
    d.rectangle([6, 22, 25, 29], fill=(160, 160, 168), outline=INK)
    d.rectangle([22, 14, 26, 16], fill=(0, 170, 60))
    return img


def fixtures():
    # Solid colours that name themselves: a test sees which picture a control shows.
    for name, colour in (("red", (255, 0, 0)), ("green", (0, 255, 0)), ("grey", (128, 128, 128))):
        img = Image.new("RGB", (16, 16), colour)
        img.quantize(colors=2).save(os.path.join(FIX, f"solid_{name}.bmp"))
    # Left half magenta (transparent), right half blue.
    img = Image.new("RGB", (16, 16), MAGENTA)
    ImageDraw.Draw(img).rectangle([8, 0, 15, 15], fill=(0, 0, 255))
    img.quantize(colors=2).save(os.path.join(FIX, "half_magenta.bmp"))
    # Three side-by-side fields for the region control, 30 x 10.
    img = Image.new("RGB", (30, 10), (200, 200, 200))
    img.quantize(colors=2).save(os.path.join(FIX, "three_fields.bmp"))


def main():
    save(logo(), OUT, "logo_330.bmp")
    for w in range(7):
        save(duplex(w if w < 3 else (w - 3) % 3 + 3 if w < 6 else 0), OUT, f"duplex_{120 + w}.bmp")
    save(orientation(False, False), OUT, "orientation_130.bmp")
    save(orientation(True, False), OUT, "orientation_131.bmp")
    save(orientation(True, True), OUT, "orientation_132.bmp")
    save(orientation(False, True), OUT, "orientation_133.bmp")
    for level in range(4):
        save(quality(level), OUT, f"quality_{20 + level}.bmp")
    for pid, kind in ((15, "light"), (16, "dark"), (17, "flat"), (18, "contrast")):
        save(slider_end(kind), OUT, f"slider_{pid}.bmp")
    printer_icon().save(os.path.join(TOP, "entry", "printer.ico"), sizes=[(16, 16), (32, 32)])
    fixtures()


if __name__ == "__main__":
    main()
