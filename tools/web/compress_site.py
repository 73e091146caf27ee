#!/usr/bin/env python3
"""Writes a Brotli (.br) and a gzip (.gz) copy beside each of the site's files that compresses.

Usage: compress_site.py SITE_FOLDER

tools/web/serve.py sends a copy instead of the file to a browser whose Accept-Encoding takes it. The copies
are made once here, at build time, at the strongest settings (Brotli 11 with a 16 MB window, gzip 9), so
the server spends nothing on them. A copy that would save under 5 % is not written, and an old one is
removed, as is the copy of a file that is gone: the server never sends a copy of something else.
Needs Debian's python3-brotli (tools/install-deps.sh web).
"""
import gzip
import os
import sys

try:
    import brotli
except ImportError:
    sys.exit("compress_site: no Brotli for this Python: install python3-brotli (tools/install-deps.sh web)")

# What the page fetches and a compressor shrinks; the icons are PNG, compressed already.
COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".css", ".svg", ".txt")
CODINGS = {
    ".br": lambda data: brotli.compress(data, quality=11, lgwin=24),
    # mtime=0: the same file gives the same bytes on every build.
    ".gz": lambda data: gzip.compress(data, 9, mtime=0),
}


def write_atomically(path, data):
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def compress_folder(site):
    written = 0
    for folder, _, names in os.walk(site):
        for name in sorted(names):
            path = os.path.join(folder, name)
            suffix = next((s for s in CODINGS if name.endswith(s)), None)
            if suffix:
                # A copy whose file is gone, or no longer compressed, must not outlive it.
                original = path[: -len(suffix)]
                if not (os.path.isfile(original) and original.endswith(COMPRESSIBLE)):
                    os.remove(path)
                continue
            if not name.endswith(COMPRESSIBLE) or os.path.islink(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            for suffix, compress in CODINGS.items():
                packed = compress(data)
                if len(packed) <= 0.95 * len(data):
                    write_atomically(path + suffix, packed)
                    written += 1
                elif os.path.exists(path + suffix):
                    os.remove(path + suffix)
    return written


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit(__doc__)
    compress_folder(sys.argv[1])


if __name__ == "__main__":
    main()
