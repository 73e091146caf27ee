#!/usr/bin/env python3
"""Serves the browser build's site folder with the MIME types the page needs.

Usage: serve.py SITE_FOLDER [PORT] [--host ADDRESS] [--gzip]

Prints the addresses to open: this machine's, and one a phone on the same network can reach.
"""
import argparse
import functools
import gzip
import http.server
import io
import os
import socket
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
    ".js": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
}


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

    def send_head(self):
        path = self.translate_path(self.path)
        if not self.inside_site(path):
            self.send_error(http.server.HTTPStatus.NOT_FOUND, "File not found")
            return None
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (self.compress and wants_gzip and os.path.isfile(path)):
            return super().send_head()
        try:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), 6)
        except OSError:
            self.send_error(http.server.HTTPStatus.NOT_FOUND, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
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
    parser.add_argument("--gzip", action="store_true", help="compress answers, as a real web server would")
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
