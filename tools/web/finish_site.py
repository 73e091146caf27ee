#!/usr/bin/env python3
"""Finishes the browser build's site after emscripten linked the page.

Usage: finish_site.py SITE_FOLDER APP_WEB_FOLDER

Copies fusebolt-web.html to index.html, adds the manifest and the icons, and writes the service worker with
the list of every file and a cache name made from their contents.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, app_web = sys.argv[1:]
    shutil.copyfile(os.path.join(site, "fusebolt-web.html"), os.path.join(site, "index.html"))
    shutil.copyfile(os.path.join(app_web, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run([sys.executable, os.path.join(here, "make_icons.py"), os.path.join(site, "icons")], check=True)

    files = ["./", "index.html", "fusebolt-web.js", "fusebolt-web.wasm", "fusebolt-web.data", "manifest.webmanifest"]
    files += sorted("icons/" + name for name in os.listdir(os.path.join(site, "icons")))
    digest = hashlib.sha256()
    for name in files[1:]:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    worker = open(os.path.join(app_web, "sw.js"), encoding="utf-8").read()
    worker = worker.replace("@CACHE_NAME@", "fusebolt-" + digest.hexdigest()[:16])
    worker = worker.replace("@FILE_LIST@", json.dumps(files))
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
