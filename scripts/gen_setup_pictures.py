#!/usr/bin/python3
"""Pictures of the Setup tab and its dialogs for the dialog modules, drawn from simple shapes.

Writes 8-bit palettised BMP files into companions/strings/pictures (checked in; run again after a
change): the warning picture of the conflict dialog (294).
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


def main():
    os.makedirs(OUT, exist_ok=True)
    warning_picture()
    return 0


if __name__ == "__main__":
    sys.exit(main())
