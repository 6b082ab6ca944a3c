#!/usr/bin/python3
"""Writes the colour swatch pages the Image tab prints (resource type 1000 of the dialog modules):
PCL 5c jobs passed to the printer unchanged.

  551 / 553  RGB swatches: the 216 blocks of the 6 x 6 x 6 colour cube and 8 grey steps, and three
             gradient bars (red, green, blue) as 24-bit raster rows
  552 / 554  CMYK swatches: cyan, magenta, yellow and black in 10 % steps, and their gradient bars
551 and 552 are the A4 pages of the Japanese models, 553 and 554 the Letter pages of the others.

Usage: scripts/gen_swatch_pages.py   (writes companions/strings/swatches/*.pcl)
"""
import os

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(TOP, "companions", "strings", "swatches")
ESC = b"\x1b"


def cmd(text):
    return ESC + text.encode("ascii")


def text_at(x, y, s):
    return cmd("*p%dx%dY" % (x, y)) + s.encode("ascii")


def palette_rgb(colours):
    """A palette of RGB entries (ESC*v#a#b#c#I) selected by index."""
    out = cmd("*v6W") + bytes([0, 1, 8, 8, 8, 8])  # RGB, indexed by pixel, 8 bits per index and primary
    for i, (r, g, b) in enumerate(colours):
        out += cmd("*v%da%db%dc%dI" % (r, g, b, i))
    return out


def block(x, y, w, h, index):
    return cmd("*v%dS" % index) + cmd("*p%dx%dY" % (x, y)) + cmd("*c%da%db0P" % (w, h))


def gradient_bars(y0, channels):
    """Direct-colour raster rows: one bar per channel, 256 steps wide, 24 rows each."""
    out = cmd("*v6W") + bytes([0, 3, 8, 8, 8, 8])  # RGB, direct by pixel
    out += cmd("*t150R") + cmd("*p300x%dY" % y0) + cmd("*r256S") + cmd("*r1A")
    for channel in channels:
        for _ in range(24):
            row = bytearray()
            for v in range(256):
                rgb = [255, 255, 255]
                for k in channel:
                    rgb[k] = 255 - v
                row += bytes(rgb)
            out += cmd("*b%dW" % len(row)) + bytes(row)
    return out + cmd("*rC")


def rgb_page(paper):
    out = cmd("E") + cmd("&l%dA" % paper) + cmd("&l0O") + cmd("(s1p12v0s3b4148T")
    out += text_at(300, 200, "Color Swatch - RGB")
    colours = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    colours += [(v, v, v) for v in range(0, 256, 36)]
    out += palette_rgb(colours)
    for i in range(len(colours)):
        out += block(300 + (i % 18) * 120, 400 + (i // 18) * 120, 100, 100, i)
    out += cmd("*v0S") + cmd("(s0p12h10v0s0b4099T")
    out += gradient_bars(2000, [[1, 2], [0, 2], [0, 1]])
    return out + cmd("E")


def cmyk_page(paper):
    out = cmd("E") + cmd("&l%dA" % paper) + cmd("&l0O") + cmd("(s1p12v0s3b4148T")
    out += text_at(300, 200, "Color Swatch - CMYK")
    inks = [(0, 255, 255), (255, 0, 255), (255, 255, 0), (0, 0, 0)]
    colours = []
    for ink in inks:
        for step in range(1, 11):
            t = step / 10
            colours.append(tuple(int(round(255 - (255 - c) * t)) for c in ink))
    out += palette_rgb(colours)
    for row in range(4):
        for step in range(10):
            out += block(300 + step * 200, 400 + row * 260, 180, 220, row * 10 + step)
    out += cmd("*v0S")
    # Gradient bars of cyan (no red), magenta (no green), yellow (no blue) and grey.
    out += gradient_bars(1600, [[0], [1], [2], [0, 1, 2]])
    return out + cmd("E")


def main():
    os.makedirs(OUT, exist_ok=True)
    pages = {551: rgb_page(26), 552: cmyk_page(26), 553: rgb_page(2), 554: cmyk_page(2)}
    for sid, data in pages.items():
        with open(os.path.join(OUT, "swatch_%d.pcl" % sid), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
