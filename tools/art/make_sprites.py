#!/usr/bin/env python3
"""Draws the game's UI pictures and particle sprites (content/sprites/*.png) with Pillow (Debian's python3-pil).

Run from anywhere with Debian's Python: /usr/bin/python3 tools/art/make_sprites.py
Each picture is drawn four times larger and scaled down, for smooth edges. The PNGs are committed with this
script; change the script and run it again rather than editing them.
"""
import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "sprites")
SCALE = 4

INK = (26, 20, 36, 255)
SKIN = (250, 214, 178, 255)
RED = (214, 38, 30, 255)
DARK_RED = (140, 20, 18, 255)
FUSE = (240, 214, 140, 255)
SPARK = (255, 226, 90, 255)


def canvas(w, h):
    return Image.new("RGBA", (w * SCALE, h * SCALE), (0, 0, 0, 0))


def save(img, name, w, h):
    os.makedirs(OUT, exist_ok=True)
    img.resize((w, h), Image.LANCZOS).save(os.path.join(OUT, name + ".png"), optimize=True)


def s(*values):
    return [v * SCALE for v in values]


def hand():
    """A pointing hand, finger up, dark-outlined so it reads on every sky."""
    w, h = 96, 128
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    for grow, colour in ((5, INK), (0, SKIN)):
        g = grow
        d.rounded_rectangle(s(22 - g, 6 - g, 42 + g, 70), radius=10 * SCALE + g * SCALE, fill=colour)  # index
        d.rounded_rectangle(s(16 - g, 52 - g, 84 + g, 112 + g), radius=18 * SCALE, fill=colour)        # palm
        for x in (42, 60):  # the other fingers, folded
            d.ellipse(s(x - g, 44 - g, x + 22 + g, 66 + g), fill=colour)
        d.rounded_rectangle(s(4 - g, 70 - g, 30 + g, 94 + g), radius=11 * SCALE, fill=colour)          # thumb
    for x in (53, 71):
        d.line(s(x, 50, x, 62), fill=(214, 170, 136, 255), width=2 * SCALE)
    d.rounded_rectangle(s(24, 108, 74, 124), radius=4 * SCALE, fill=(60, 110, 200, 255), outline=INK,
                        width=3 * SCALE)  # cuff
    save(img, "hand", w, h)


def dynamite():
    """The counter's icon: a stick of dynamite with a lit fuse."""
    w, h = 64, 96
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(s(14, 26, 50, 92), radius=8 * SCALE, fill=INK)
    d.rounded_rectangle(s(18, 30, 46, 88), radius=6 * SCALE, fill=RED)
    d.rectangle(s(18, 30, 26, 88), fill=(236, 80, 64, 255))  # highlight
    for y in (44, 72):
        d.rectangle(s(18, y, 46, y + 6), fill=DARK_RED)
    d.line(s(32, 28, 36, 16, 44, 10), fill=INK, width=6 * SCALE, joint="curve")
    d.line(s(32, 28, 36, 16, 44, 10), fill=FUSE, width=3 * SCALE, joint="curve")
    glow = canvas(w, h)
    ImageDraw.Draw(glow).ellipse(s(36, 0, 56, 20), fill=SPARK)
    img.alpha_composite(glow.filter(ImageFilter.GaussianBlur(3 * SCALE)))
    d.ellipse(s(41, 5, 51, 15), fill=(255, 255, 220, 255))
    save(img, "dynamite", w, h)


def button(name, top, bottom):
    """A button face: a rounded slab with a light top edge and a darker base, drawn in its own colours."""
    w, h = 280, 84
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(s(0, 6, w, h), radius=26 * SCALE, fill=INK)
    d.rounded_rectangle(s(3, 3, w - 3, h - 8), radius=24 * SCALE, fill=bottom)
    d.rounded_rectangle(s(3, 3, w - 3, h - 16), radius=24 * SCALE, fill=top)
    d.rounded_rectangle(s(18, 9, w - 18, 22), radius=6 * SCALE, fill=tuple(min(255, c + 50) for c in top[:3]) + (150,))
    save(img, name, w, h)


def money():
    """The vault's money: a stack of banknotes with a gold coin."""
    w, h = 160, 120
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    for i, y in enumerate((70, 56, 42, 28)):
        x = 12 + (i % 2) * 8
        d.rounded_rectangle(s(x, y, x + 124, y + 40), radius=5 * SCALE, fill=INK)
        d.rounded_rectangle(s(x + 3, y + 3, x + 121, y + 37), radius=4 * SCALE, fill=(70, 160, 80, 255))
        d.rounded_rectangle(s(x + 10, y + 9, x + 114, y + 31), radius=3 * SCALE, outline=(200, 240, 190, 255),
                            width=2 * SCALE)
        d.ellipse(s(x + 50, y + 10, x + 74, y + 30), fill=(200, 240, 190, 255))
    d.ellipse(s(104, 70, 152, 118), fill=INK)
    d.ellipse(s(108, 74, 148, 114), fill=(250, 200, 40, 255))
    d.ellipse(s(116, 82, 140, 106), outline=(190, 130, 20, 255), width=3 * SCALE)
    save(img, "money", w, h)


# Particle sprites: white shapes in their alpha, tinted by each particle's colour as it is drawn; the fire's
# colours and fades are the effects' own. A fixed seed makes every run draw the same bytes.
FX = 64


def fx_image(alpha):
    """A white picture whose alpha is the given greyscale image, scaled down to the sprite's size."""
    small = alpha.resize((FX, FX), Image.LANCZOS)
    img = Image.new("RGBA", (FX, FX), (255, 255, 255, 0))
    img.putalpha(small)
    return img


def blobs(rng, count, spread, size, soft):
    """Soft overlapping discs around the centre: the lumpy edge of a puff of smoke or fire."""
    n = FX * SCALE
    layer = Image.new("L", (n, n), 0)
    d = ImageDraw.Draw(layer)
    c = n / 2
    for _ in range(count):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(0, spread) * n
        rad = rng.uniform(size * 0.6, size) * n
        x, y = c + math.cos(a) * r, c + math.sin(a) * r
        d.ellipse((x - rad, y - rad, x + rad, y + rad), fill=rng.randint(150, 255))
    return layer.filter(ImageFilter.GaussianBlur(soft * n))


def radial(power):
    """A disc that falls from full in the centre to nothing at the rim, as (1 - r)^power."""
    n = FX * SCALE
    img = Image.new("L", (n, n), 0)
    px = img.load()
    c = (n - 1) / 2
    for y in range(n):
        for x in range(n):
            r = math.hypot(x - c, y - c) / (n / 2)
            px[x, y] = int(round(255 * max(0.0, 1.0 - r) ** power))
    return img


def fx_puff():
    """A soft round puff: the fireball's body and the flash."""
    save_fx(fx_image(radial(1.6)), "fx_puff")


def fx_flame(rng):
    """A tongue of flame: bright, lumpy, brightest low in the middle."""
    body = blobs(rng, 14, 0.16, 0.2, 0.04)
    save_fx(fx_image(ImageChops.multiply(body, radial(0.7))), "fx_flame")


def fx_spark():
    """A hot point with a short glow: sparks and embers."""
    core = radial(4.0)
    n = FX * SCALE
    star = Image.new("L", (n, n), 0)
    d = ImageDraw.Draw(star)
    d.rectangle((n * 0.47, n * 0.08, n * 0.53, n * 0.92), fill=200)
    d.rectangle((n * 0.08, n * 0.47, n * 0.92, n * 0.53), fill=200)
    star = ImageChops.multiply(star.filter(ImageFilter.GaussianBlur(n * 0.02)), radial(1.0))
    save_fx(fx_image(ImageChops.lighter(core, star)), "fx_spark")


def fx_smoke(rng):
    """A curl of smoke: lumpy, with a thin rim and a denser middle."""
    body = blobs(rng, 22, 0.22, 0.17, 0.03)
    save_fx(fx_image(ImageChops.multiply(body, radial(0.5)).point(lambda v: int(v * 0.85))), "fx_smoke")


def save_fx(img, name):
    os.makedirs(OUT, exist_ok=True)
    img.save(os.path.join(OUT, name + ".png"), optimize=True)


def main():
    hand()
    dynamite()
    button("button_orange", (255, 150, 40, 255), (206, 96, 16, 255))
    button("button_green", (70, 200, 90, 255), (30, 140, 56, 255))
    money()
    rng = random.Random(24)
    fx_puff()
    fx_flame(rng)
    fx_spark()
    fx_smoke(rng)


if __name__ == "__main__":
    main()
