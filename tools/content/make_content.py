#!/usr/bin/env python3
"""Writes the game's content: materials, templates, the catalogue, animation assets, the four level scenes
and build.json. Run from anywhere: python3 tools/content/make_content.py

The JSON it writes is the game's data; this script is the level designer's source for it, so change the
script and run it again rather than editing the JSON. `--check` only prints the balance table of every
level (the best and the worst of the random draws on a careful run) without writing anything.
`--out DIR` writes the same files under DIR instead of content/ (the content test compares the two).
"""
import sys

sys.dont_write_bytecode = True  # keep the content folder free of caches

import animation  # noqa: E402
import content_kit  # noqa: E402
import levels  # noqa: E402
import templates  # noqa: E402
from balance import report  # noqa: E402


def main():
    if "--out" in sys.argv:
        at = sys.argv.index("--out")
        if at + 1 >= len(sys.argv):
            sys.exit("make_content: --out needs a folder")
        content_kit.ROOT = sys.argv[at + 1]
    if "--check" not in sys.argv:
        templates.write_materials()
        templates.write_templates()
        templates.write_catalogue()
        animation.write_animation()
    tracks = [(make(), low, high) for make, low, high, _ in levels.LEVELS]
    if "--check" not in sys.argv:
        levels.write_levels()
    report(tracks)


if __name__ == "__main__":
    main()
