#!/usr/bin/env python3
"""Serves the browser build's site folder with the MIME types the page needs.

Usage: serve.py SITE_FOLDER [PORT] [--host ADDRESS] [--gzip]

Prints the addresses to open: this machine's, and one a phone on the same network can reach. A file with a
Brotli (NAME.br) or gzip (NAME.gz) copy beside it, made by the build (compress_site.py), goes out as that
copy to a browser whose Accept-Encoding takes it, Brotli first; --gzip also compresses the other files as
they are sent.
"""
import argparse
import functools
import gzip
import http.server
import io
import os
import socket
import sys
from email.utils import formatdate

TYPES = {
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
}


# The copies the build writes beside a file, by preference.
SIBLINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted_codings(header):
    """The content codings an Accept-Encoding header takes, with their weights: {"gzip": 1.0, "*": 0.5, ...}."""
    weights = {}
    for part in (header or "").split(","):
        coding, *parameters = [p.strip() for p in part.split(";")]
        if not coding:
            continue
        weight = 1.0
        for parameter in parameters:
            name, _, value = parameter.partition("=")
            if name.strip().lower() == "q":
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
                if not 0.0 <= weight <= 1.0:
                    weight = 0.0
        weights[coding.lower()] = weight
    return weights


def takes(weights, coding):
    """Whether a coding is acceptable: named with a weight above zero, or not named and "*" is."""
    if coding in weights:
        return weights[coding] > 0.0
    return weights.get("*", 0.0) > 0.0


def choose_coding(header, available):
    """The coding to send, of those available (in order of preference), or None for the file itself."""
    weights = accepted_codings(header)
    usable = [c for c in available if takes(weights, c)]
    if not usable:
        return None
    # The client's weights first, our order between equals.
    best = max(weights.get(c, weights.get("*", 0.0)) for c in usable)
    return next(c for c in usable if weights.get(c, weights.get("*", 0.0)) == best)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    compress = False
    # A refused request line still gets a status line and headers, not the bare page of HTTP/0.9.
    default_request_version = "HTTP/1.0"

    def handle_one_request(self):
        # A request refused before its path is read (too long, malformed) must not answer with the last one's.
        self.path = ""
        try:
            super().handle_one_request()
        except (BrokenPipeError, ConnectionResetError, ConnectionAbortedError):
            # The browser went away in the middle of an answer (a reload, a closed tab): nothing to answer.
            self.close_connection = True

    def end_headers(self):
        # The service worker decides what is kept; the browser's own cache must not keep an old worker.
        if self.path.split("?")[0].endswith(("sw.js", "index.html", "/")):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def inside_site(self, path):
        """Whether a file path, with its links followed, is in the site folder and can be named at all."""
        if "\0" in path:
            return False
        try:
            os.fsencode(path)
            site = os.path.realpath(self.directory)
            return os.path.commonpath([site, os.path.realpath(path)]) == site
        except (ValueError, OSError):
            return False

    def sibling(self, path, suffix):
        """The build's compressed copy of a file, if it is there, inside the site and not older than the file."""
        copy = path + suffix
        try:
            return (copy if os.path.isfile(copy) and self.inside_site(copy)
                    and os.stat(copy).st_mtime >= os.stat(path).st_mtime else None)
        except OSError:
            return None

    def send_head(self):
        path = self.translate_path(self.path)
        if not self.inside_site(path):
            self.send_error(http.server.HTTPStatus.NOT_FOUND, "File not found")
            return None
        if os.path.isdir(path) and self.path.split("?")[0].split("#")[0].endswith("/"):
            index = os.path.join(path, "index.html")
            if os.path.isfile(index) and self.inside_site(index):
                path = index
        if not os.path.isfile(path):
            return super().send_head()
        copies = {coding: copy for coding, suffix in SIBLINGS if (copy := self.sibling(path, suffix))}
        if self.compress and "gzip" not in copies:
            copies["gzip"] = None  # made as it is sent
        if not copies:
            return super().send_head()
        coding = choose_coding(self.headers.get("Accept-Encoding"), list(copies))
        try:
            if coding is None:
                source = path
            elif copies[coding] is None:
                source = None
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), 6)
            else:
                source = copies[coding]
            if source is not None:
                with open(source, "rb") as f:
                    body = f.read()
            modified = os.stat(path).st_mtime
        except OSError:
            self.send_error(http.server.HTTPStatus.NOT_FOUND, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if coding is not None:
            self.send_header("Content-Encoding", coding)
        # The answer to this address depends on what the browser takes: caches must keep one per coding.
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", formatdate(modified, usegmt=True))
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, *args):
        if os.environ.get("FUSEBOLT_SERVE_QUIET") != "1":
            super().log_message(*args)


def lan_address():
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))  # no packet is sent: this only picks the outgoing interface
            return s.getsockname()[0]
    except OSError:
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site")
    parser.add_argument("port", nargs="?", type=int, default=8080)
    parser.add_argument("--host", default="0.0.0.0")
    parser.add_argument("--gzip", action="store_true",
                        help="also compress, as they are sent, the files the build left no .gz copy of")
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.site, "index.html")):
        sys.exit(f"serve: {options.site} has no index.html: build the web preset first (tools/build-web.sh)")
    Handler.compress = options.gzip
    handler = functools.partial(Handler, directory=options.site)
    server = http.server.ThreadingHTTPServer((options.host, options.port), handler)
    port = server.server_address[1]
    print(f"Fusebolt is served from {options.site}", flush=True)
    print(f"  on this machine:  http://localhost:{port}/", flush=True)
    lan = lan_address()
    if lan and options.host in ("0.0.0.0", ""):
        print(f"  on a phone on the same network:  http://{lan}:{port}/", flush=True)
        print("  (offline play and installing need https or localhost; over plain http the game still plays)",
              flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
