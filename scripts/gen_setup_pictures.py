#!/usr/bin/python3
"""Pictures of the Setup tab and its dialogs for the dialog modules, drawn from simple shapes.

Writes BMP files into companions/strings/pictures (checked in; run again after a change): the
warning picture of the conflict dialog (294) and the printer pictures of the Setup tab with their
trays (82-86, 300-326, 410-464, 600-619), 4 bits per pixel. The printer pictures follow
sheets/printer_picture.cpp: the same contents per bitmap id and the same coordinates, so that the
tray regions of the page lie on the trays drawn here.
Needs PIL (Debian's python3-pil): run with /usr/bin/python3.
"""
import os
import sys

from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "companions", "strings", "pictures")
FACE = (240, 240, 240)  # the dialog face colour of the classic scheme


def save(image, name):
    image.convert("P", palette=Image.ADAPTIVE, colors=256).save(os.path.join(OUT, name))


def warning_picture():
    """A yellow warning triangle with a black exclamation mark, 32 x 32."""
    img = Image.new("RGB", (32, 32), FACE)
    d = ImageDraw.Draw(img)
    d.polygon([(16, 2), (30, 28), (2, 28)], fill=(255, 204, 0), outline=(96, 64, 0))
    d.rectangle([15, 10, 17, 20], fill=(0, 0, 0))
    d.rectangle([15, 23, 17, 25], fill=(0, 0, 0))
    save(img, "conflict_294.bmp")


W, H = 120, 80
PALETTE = [
    FACE,            # 0 background
    (64, 64, 64),    # 1 outlines
    (200, 200, 205), # 2 printer body
    (120, 150, 200), # 3 cassettes
    (255, 255, 255), # 4 paper
    (160, 120, 80),  # 5 feeder
    (150, 190, 150), # 6 finisher
    (96, 96, 96),    # 7 control panel
]


def content(pid):
    """What a picture shows: (trays, feeder, manual_open, finisher); as ContentOfPicture."""
    trays, feeder, manual_open, finisher = 1, False, False, False
    if 301 <= pid <= 318:
        trays = [1, 2, 3, 4, 5, 5, 2, 4, 0, 0, 1, 2, 3, 4, 5, 5, 2, 4][pid - 301]
        manual_open = pid >= 311
        finisher = 306 <= pid <= 308 or pid >= 316
    elif 321 <= pid <= 326:
        trays = 1 + (pid - 321) % 3
        manual_open = pid >= 324
    elif any(b <= pid < b + 5 for b in (82, 410, 420)):
        k = pid - next(b for b in (82, 410, 420) if b <= pid < b + 5)
        trays = 2 if k in (1, 3) else 1
        feeder = k in (2, 3)
        manual_open = k == 4
    elif 425 <= pid < 453 or 612 <= pid < 620:
        k = (pid - (612 if pid >= 612 else 425)) % 4
        trays = 2 if k >= 2 else 1
        manual_open = k % 2 == 1
    elif 453 <= pid < 465:
        k = (pid - 453) % 6
        trays = 1 + k // 2
        manual_open = k % 2 == 1
    elif 600 <= pid < 612:
        k = pid - 600
        trays = 1 + k // 2 if k < 8 else (2 if k < 10 else 3)
        feeder = k >= 8
        manual_open = k % 2 == 1
    return trays, feeder, manual_open, finisher


def printer_picture(pid):
    trays, feeder, manual_open, finisher = content(pid)
    img = Image.new("P", (W, H), 0)
    img.putpalette([c for rgb in PALETTE for c in rgb] + [0] * (768 - 3 * len(PALETTE)))
    d = ImageDraw.Draw(img)
    d.rectangle([24, 4, 96, 30], fill=2, outline=1)      # the printer (automatic source)
    d.rectangle([30, 6, 60, 9], fill=4, outline=1)       # output tray with a sheet
    d.rectangle([80, 8, 90, 12], fill=7)                 # control panel
    for k in range(trays):                               # tray 1 and the optional trays
        top = 32 + 9 * k
        d.rectangle([26, top, 94, top + 7], fill=3, outline=1)
        d.rectangle([54, top + 3, 66, top + 4], fill=1)  # handle
    if feeder:
        d.rectangle([2, 32, 22, 66], fill=5, outline=1)
    if finisher:
        d.rectangle([2, 4, 22, 30], fill=6, outline=1)
    if manual_open:                                      # manual feed, opened with paper
        d.polygon([(96, 16), (118, 10), (118, 22), (96, 24)], fill=4, outline=1)
    else:
        d.polygon([(96, 16), (112, 13), (112, 19), (96, 22)], fill=2, outline=1)
    save4(img, "printer_%d.bmp" % pid)


def save4(img, name):
    """A 4-bit BMP (PIL writes palettised BMPs with 8 bits)."""
    import struct
    width, height = img.size
    pixels = img.load()
    row_bytes = ((width + 1) // 2 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(width):
            v = pixels[x, y] & 0xF
            row[x // 2] |= v << 4 if x % 2 == 0 else v
        rows.append(bytes(row))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in (PALETTE + [(0, 0, 0)] * 16)[:16])
    data = b"".join(rows)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 2835, 2835, 16, 0)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(header + info + palette + data)


PRINTER_IDS = (list(range(82, 87)) + list(range(300, 309)) + list(range(311, 319)) + list(range(321, 327)) +
               list(range(410, 415)) + list(range(420, 465)) + list(range(600, 620)))


def main():
    os.makedirs(OUT, exist_ok=True)
    warning_picture()
    for pid in PRINTER_IDS:
        printer_picture(pid)
    with open(os.path.join(OUT, "..", "setup_pictures.rc"), "w") as f:
        f.write("// Printer pictures of the Setup tab, written by scripts/gen_setup_pictures.py.\n")
        for pid in PRINTER_IDS:
            f.write('%d BITMAP "pictures/printer_%d.bmp"\n' % (pid, pid))
    return 0


if __name__ == "__main__":
    sys.exit(main())
