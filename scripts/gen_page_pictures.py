#!/usr/bin/python3
"""Draws the page thumbnails of the layout preview (bitmaps 340-379 of the dialog module) and
writes the resource fragment that names them.

Two families: 340 in colour (colour printing), 350 in shades of grey. Within a family:
  +0 / +1    first page, portrait / landscape (title, picture, text lines)
  +20 / +21  any other page, portrait / landscape (text lines, a small figure)
  booklet pages: +2 +3 +4 +6 +8 +9 are first pages, +22 +23 +24 +25 +27 +28 +29 other pages;
  the +4/+24/+25 quarter pages are portrait, +8/+9/+28/+29 landscape.
Ids that the preview does not use get plain other pages, so that every id of the range exists.

Usage: gen_page_pictures.py <output folder for the .bmp files> <.rc fragment to write>
"""
import os
import sys

from PIL import Image, ImageDraw

PORTRAIT = (64, 88)
LANDSCAPE = (88, 64)

# Offsets within a family: (first page, landscape).
FIRST_PORTRAIT = {0, 2, 3, 4}
FIRST_LANDSCAPE = {1, 6, 8, 9}
OTHER_LANDSCAPE = {21, 27, 28, 29}


def palette(colour):
    if colour:
        return {
            "title": (24, 64, 160),
            "text": (96, 96, 96),
            "sky": (120, 180, 235),
            "hill": (70, 150, 70),
            "sun": (240, 180, 30),
            "figure": (200, 60, 50),
        }
    return {
        "title": (40, 40, 40),
        "text": (110, 110, 110),
        "sky": (200, 200, 200),
        "hill": (120, 120, 120),
        "sun": (160, 160, 160),
        "figure": (90, 90, 90),
    }


def text_lines(d, x0, x1, y0, y1, colour, step=5):
    y = y0
    n = 0
    while y + 2 <= y1:
        # Every fourth line ends early, like the end of a paragraph.
        end = x1 - (x1 - x0) // 3 if n % 4 == 3 else x1
        d.rectangle([x0, y, end, y + 1], fill=colour)
        y += step
        n += 1


def landscape_picture(d, box, c):
    x0, y0, x1, y1 = box
    d.rectangle(box, fill=c["sky"])
    w, h = x1 - x0, y1 - y0
    d.ellipse([x1 - w // 3, y0 + h // 8, x1 - w // 3 + h // 3, y0 + h // 8 + h // 3], fill=c["sun"])
    d.polygon([(x0, y1), (x0 + w // 3, y0 + h // 2), (x0 + 2 * w // 3, y1)], fill=c["hill"])
    d.polygon([(x0 + w // 3, y1), (x0 + 3 * w // 4, y0 + h // 3), (x1, y1)], fill=c["hill"])
    d.rectangle(box, outline=c["text"])


def page(size, first, colour):
    c = palette(colour)
    img = Image.new("RGB", size, (255, 255, 255))
    d = ImageDraw.Draw(img)
    w, h = size
    m = 6
    if first:
        # Title bar, a picture across the page, then text.
        d.rectangle([m, m, w - m - w // 4, m + 4], fill=c["title"])
        pic_bottom = m + 9 + (h - 2 * m) * 2 // 5
        landscape_picture(d, (m, m + 9, w - m - 1, pic_bottom), c)
        text_lines(d, m, w - m - 1, pic_bottom + 5, h - m, c["text"])
    else:
        # Two columns of text with a small figure in the first one.
        mid = w // 2
        text_lines(d, m, mid - 3, m, h - m, c["text"])
        text_lines(d, mid + 2, w - m - 1, m, h - m, c["text"])
        fy = h // 3
        d.rectangle([m, fy, mid - 3, fy + (h // 5)], fill=(255, 255, 255))
        d.ellipse([m + 2, fy + 2, mid - 5, fy + h // 5 - 2], fill=c["figure"])
    return img


def main():
    out_dir, rc_path = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    rc_dir = os.path.dirname(os.path.abspath(rc_path))
    lines = [
        "// Page thumbnails of the layout preview, written by scripts/gen_page_pictures.py.",
        "// Family 340: colour pages; family 350: grey pages.",
    ]
    for family, colour in ((340, True), (350, False)):
        for offset in range(30):
            ident = family + offset
            if 10 <= offset < 20:
                continue
            first = offset in FIRST_PORTRAIT or offset in FIRST_LANDSCAPE
            landscape = offset in FIRST_LANDSCAPE or offset in OTHER_LANDSCAPE
            img = page(LANDSCAPE if landscape else PORTRAIT, first, colour)
            img = img.convert("P", palette=Image.ADAPTIVE, colors=32)
            name = "page%d.bmp" % ident
            img.save(os.path.join(out_dir, name))
            rel = os.path.relpath(os.path.join(out_dir, name), rc_dir).replace(os.sep, "/")
            lines.append('%d BITMAP "%s"' % (ident, rel))
    with open(rc_path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
