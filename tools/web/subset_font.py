#!/usr/bin/env python3
"""Cuts the game's font down to the code points the drawer's font atlas bakes, for the browser build.

Usage: subset_font.py FontAtlas.cpp FONT.ttf OUT.ttf

The code points are read from the atlas's own source (its baked ranges and its list of extra signs), so the
page's font never lacks a glyph the atlas asks for.
"""
import re
import sys

from fontTools import subset


def baked_code_points(atlas_source):
    text = open(atlas_source, encoding="utf-8").read()
    points = set()
    firsts = [int(n) for n in re.findall(r"first_unicode_codepoint_in_range\s*=\s*(\d+)", text)]
    counts = [int(n) for n in re.findall(r"\]\.num_chars\s*=\s*(\d+)", text)]
    for first, count in zip(firsts, counts):
        if first > 0:
            points.update(range(first, first + count))
    extras = re.search(r"kExtraCodepoints\s*=\s*\{([^}]*)\}", text)
    if not extras or not points:
        sys.exit(f"subset_font: cannot find the baked ranges in {atlas_source}")
    points.update(int(n, 16) for n in re.findall(r"0x([0-9A-Fa-f]+)", extras.group(1)))
    return sorted(points)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    atlas_source, font, out = sys.argv[1:]
    points = baked_code_points(atlas_source)
    options = subset.Options()
    options.layout_features = []  # the atlas bakes single glyphs: no kerning or ligature tables needed
    options.hinting = False
    options.notdef_outline = True
    font_file = subset.load_font(font, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=points)
    subsetter.subset(font_file)
    import os
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    subset.save_font(font_file, out, options)
    print(f"subset_font: {len(points)} code points, {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
