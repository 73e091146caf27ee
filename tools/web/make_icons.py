#!/usr/bin/env python3
"""Draws the installed page's icons: a stick of dynamite with a lit fuse on the game's night-blue ground.

Usage: make_icons.py OUT_FOLDER   (writes icon-192.png, icon-512.png, icon-maskable-512.png, apple-touch-icon.png)
"""
import os
import sys

from PIL import Image, ImageDraw

GROUND = (22, 30, 58)
STICK = (208, 48, 40)
BAND = (244, 210, 120)
FUSE = (60, 50, 40)
SPARK = (255, 214, 64)


def draw(size, safe):
    """One icon of `size` pixels; `safe` is the share of the side the drawing keeps to (maskable icons)."""
    scale = 4  # drawn large and scaled down, for smooth edges
    side = size * scale
    image = Image.new("RGB", (side, side), GROUND)
    pen = ImageDraw.Draw(image)
    unit = side * safe / 10.0
    ox = oy = side * (1.0 - safe) / 2.0

    def box(x0, y0, x1, y1):
        return [ox + x0 * unit, oy + y0 * unit, ox + x1 * unit, oy + y1 * unit]

    pen.rounded_rectangle(box(3.4, 3.6, 6.6, 9.0), radius=unit * 0.6, fill=STICK)
    pen.rectangle(box(3.4, 4.6, 6.6, 5.1), fill=BAND)
    pen.rectangle(box(3.4, 7.5, 6.6, 8.0), fill=BAND)
    pen.line([tuple(box(5.0, 3.7, 0, 0)[:2]), tuple(box(5.6, 2.4, 0, 0)[:2]), tuple(box(6.6, 1.7, 0, 0)[:2])],
             fill=FUSE, width=max(2, int(unit * 0.35)))
    for radius, colour in ((1.0, (255, 140, 40)), (0.6, SPARK), (0.25, (255, 255, 230))):
        pen.ellipse(box(6.6 - radius, 1.7 - radius, 6.6 + radius, 1.7 + radius), fill=colour)
    return image.resize((size, size), Image.LANCZOS)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    draw(192, 0.9).save(os.path.join(out, "icon-192.png"), optimize=True)
    draw(512, 0.9).save(os.path.join(out, "icon-512.png"), optimize=True)
    # Launchers may cut a maskable icon to a circle: the drawing keeps to the middle 80 %.
    draw(512, 0.7).save(os.path.join(out, "icon-maskable-512.png"), optimize=True)
    draw(180, 0.9).save(os.path.join(out, "apple-touch-icon.png"), optimize=True)


if __name__ == "__main__":
    main()
