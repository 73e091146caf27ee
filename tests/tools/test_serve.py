"""The page's server answers every request a client can send with a status, never a traceback, and serves
only what lies inside its site folder: started on a loopback port, as tools/serve-web.sh starts it. It
sends the build's Brotli or gzip copy of a file to a browser that takes it, and the file itself otherwise.

    python3 test_serve.py PATH/TO/serve.py
"""

import gzip
import http.client
import importlib.util
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tools", "web", "serve.py")
_spec = importlib.util.spec_from_file_location("serve", SCRIPT)
serve = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(serve)


class Server:
    """serve.py on a free loopback port, its log kept for the checks."""

    def __init__(self, site, *options):
        self.log = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen(
            [sys.executable, SCRIPT, site, "0", "--host", "127.0.0.1", *options],
            stdout=subprocess.PIPE, stderr=self.log, text=True, env={**os.environ, "FUSEBOLT_SERVE_QUIET": "1"})
        for line in self.process.stdout:
            found = re.search(r"http://localhost:(\d+)/", line)
            if found:
                self.port = int(found.group(1))
                break
        else:
            raise RuntimeError("serve.py ended without an address: " + self.errors())

    def ask(self, raw, reset=False):
        """The answer's status line to raw request bytes; with reset, the client drops the connection at once."""
        with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
            s.sendall(raw)
            if reset:
                s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                return None
            answer = b""
            while not answer.endswith(b"\r\n") and len(answer) < 200:
                chunk = s.recv(1)
                if not chunk:
                    break
                answer += chunk
            return answer.decode("latin-1").strip()

    def errors(self):
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.process.stdout.close()


def get(path, version="HTTP/1.0"):
    return f"GET {path} {version}\r\nAccept-Encoding: gzip\r\n\r\n".encode("latin-1")


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = cls.folder.name
        site = os.path.join(root, "site")
        outside = os.path.join(root, "outside")
        os.makedirs(os.path.join(site, "icons"))
        os.makedirs(outside)
        for name, text in [("site/index.html", "<p>game</p>"), ("site/icons/icon.png", "png"),
                           ("outside/secret.txt", "secret"), ("outside/more/other.txt", "other")]:
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        with open(os.path.join(site, "big.data"), "wb") as f:
            f.write(os.urandom(8 << 20))
        os.symlink(os.path.join(outside, "secret.txt"), os.path.join(site, "secret.txt"))
        os.symlink(os.path.join(outside, "more"), os.path.join(site, "more"))
        os.symlink(os.path.join(site, "icons", "icon.png"), os.path.join(site, "same-icon.png"))
        cls.servers = {"plain": Server(site), "gzip": Server(site, "--gzip")}

    @classmethod
    def tearDownClass(cls):
        for server in cls.servers.values():
            server.stop()
        cls.folder.cleanup()

    CASES = [
        ("an address over 65,536 characters", get("/" + "a" * 70000), "414"),
        ("a request line of four words", b"GET / HTTP/1.1 more\r\n\r\n", "400"),
        ("a version that is no version", b"GET / HTTP/one\r\n\r\n", "400"),
        ("a NUL byte in the path", get("/index.html%00.png"), "404"),
        ("a path that is not UTF-8", get("/%ed%a0%80.html"), "404"),
        ("a path up and out", get("/../outside/secret.txt"), "404"),
        ("a path up and out, escaped", get("/%2e%2e/%2e%2e/etc/passwd"), "404"),
        ("a link to a file outside", get("/secret.txt"), "404"),
        ("a file in a linked folder outside", get("/more/other.txt"), "404"),
        ("a linked folder outside", get("/more/"), "404"),
        ("the page", get("/"), "200"),
        ("a file in a folder", get("/icons/icon.png?v=2"), "200"),
        ("a link that stays inside", get("/same-icon.png"), "200"),
        ("a file that is not there", get("/none.js"), "404"),
    ]

    def test_every_request_gets_a_status_and_no_traceback(self):
        for kind, server in self.servers.items():
            for name, raw, status in self.CASES:
                with self.subTest(server=kind, request=name):
                    self.assertRegex(server.ask(raw), rf"^HTTP/1\.[01] {status} ")
            with self.subTest(server=kind, request="a client that leaves in the middle of an answer"):
                for _ in range(3):
                    server.ask(get("/big.data"), reset=True)
                time.sleep(0.3)
                self.assertRegex(server.ask(get("/")), r"^HTTP/1\.[01] 200 ")
            self.assertNotIn("Traceback", server.errors(), kind)
            self.assertIsNone(server.process.poll(), f"the {kind} server is still serving")


def write(path, data, age=0):
    """Writes a file, `age` seconds older than now."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    when = time.time() - age
    os.utime(path, (when, when))


class CompressedCopiesTest(unittest.TestCase):
    """Which of a file and its build-made copies goes out, and with which headers."""

    WASM = b"\0asm" + bytes(range(256)) * 64
    PAGE = b"<!doctype html><p>game</p>" * 50

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = cls.folder.name
        site = os.path.join(root, "site")
        # Copies that are not what gzip or Brotli would make of the file, so the test sees which one came.
        write(os.path.join(site, "index.html"), cls.PAGE, age=60)
        write(os.path.join(site, "index.html.br"), b"page as brotli")
        write(os.path.join(site, "index.html.gz"), gzip.compress(cls.PAGE))
        write(os.path.join(site, "game.wasm"), cls.WASM, age=60)
        write(os.path.join(site, "game.wasm.br"), b"wasm as brotli")
        write(os.path.join(site, "game.wasm.gz"), b"wasm as gzip")
        # Only a gzip copy.
        write(os.path.join(site, "game.js"), b"let x = 1;" * 100, age=60)
        write(os.path.join(site, "game.js.gz"), b"js as gzip")
        # Copies older than their file: a build that changed the file and left them; never sent.
        write(os.path.join(site, "sw.js"), b"self.x = 2;" * 100)
        write(os.path.join(site, "sw.js.br"), b"stale brotli", age=60)
        write(os.path.join(site, "sw.js.gz"), b"stale gzip", age=60)
        # A copy that is a link to a file outside the site.
        write(os.path.join(root, "outside", "secret.gz"), b"secret")
        write(os.path.join(site, "game.data"), b"data" * 100, age=60)
        os.symlink(os.path.join(root, "outside", "secret.gz"), os.path.join(site, "game.data.gz"))
        # No copy at all.
        write(os.path.join(site, "plain.txt"), b"plain text " * 100)
        cls.plain = Server(site)
        cls.gzipping = Server(site, "--gzip")

    @classmethod
    def tearDownClass(cls):
        cls.plain.stop()
        cls.gzipping.stop()
        cls.folder.cleanup()

    def fetch(self, server, path, accept, method="GET"):
        connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=10)
        headers = {} if accept is None else {"Accept-Encoding": accept}
        connection.request(method, path, headers=headers)
        answer = connection.getresponse()
        body = answer.read()
        connection.close()
        return answer, body

    CASES = [
        # path, Accept-Encoding, the body sent, its Content-Encoding
        ("/game.wasm", "gzip, deflate, br", b"wasm as brotli", "br"),
        ("/game.wasm", "br", b"wasm as brotli", "br"),
        ("/game.wasm", "gzip", b"wasm as gzip", "gzip"),
        ("/game.wasm", "br;q=0.5, gzip", b"wasm as gzip", "gzip"),
        ("/game.wasm", "br;q=0, gzip;q=0.2", b"wasm as gzip", "gzip"),
        ("/game.wasm", "*", b"wasm as brotli", "br"),
        ("/game.wasm", "br;q=0, *", b"wasm as gzip", "gzip"),
        ("/game.wasm", "GZIP;Q=1", b"wasm as gzip", "gzip"),
        ("/game.wasm", "identity", WASM, None),
        ("/game.wasm", "deflate", WASM, None),
        ("/game.wasm", "br;q=0, gzip;q=0", WASM, None),
        ("/game.wasm", "br;q=banana", WASM, None),
        ("/game.wasm", "", WASM, None),
        ("/game.wasm", None, WASM, None),
        ("/game.wasm?v=3", "br", b"wasm as brotli", "br"),
        ("/", "br, gzip", b"page as brotli", "br"),
        ("/index.html", "gzip", gzip.compress(PAGE), "gzip"),
        ("/game.js", "br, gzip", b"js as gzip", "gzip"),
        ("/game.js", "br", b"let x = 1;" * 100, None),
        ("/sw.js", "br, gzip", b"self.x = 2;" * 100, None),
        ("/game.data", "gzip", b"data" * 100, None),
        ("/plain.txt", "br, gzip", b"plain text " * 100, None),
    ]
    TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
             ".txt": "text/plain", "/": "text/html; charset=utf-8", ".html": "text/html; charset=utf-8"}

    def test_the_copy_the_browser_takes_goes_out_with_the_file_s_type(self):
        for path, accept, body, coding in self.CASES:
            with self.subTest(path=path, accept=accept):
                answer, got = self.fetch(self.plain, path, accept)
                self.assertEqual(answer.status, 200)
                self.assertEqual(got, body)
                self.assertEqual(answer.getheader("Content-Encoding"), coding)
                self.assertEqual(answer.getheader("Content-Length"), str(len(body)))
                kind = next(t for ending, t in self.TYPES.items() if path.split("?")[0].endswith(ending))
                self.assertEqual(answer.getheader("Content-Type"), kind)
                has_copies = path.split("?")[0] in ("/game.wasm", "/", "/index.html", "/game.js")
                self.assertEqual(answer.getheader("Vary"), "Accept-Encoding" if has_copies else None)

    def test_a_head_request_names_the_copy_and_sends_no_body(self):
        answer, body = self.fetch(self.plain, "/game.wasm", "br", method="HEAD")
        self.assertEqual((answer.status, body), (200, b""))
        self.assertEqual(answer.getheader("Content-Encoding"), "br")
        self.assertEqual(answer.getheader("Content-Length"), str(len(b"wasm as brotli")))

    def test_gzip_made_on_the_fly_only_where_the_build_left_no_copy(self):
        answer, body = self.fetch(self.gzipping, "/plain.txt", "gzip")
        self.assertEqual(answer.getheader("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(body), b"plain text " * 100)
        self.assertEqual(answer.getheader("Vary"), "Accept-Encoding")
        answer, body = self.fetch(self.gzipping, "/game.wasm", "gzip")
        self.assertEqual(body, b"wasm as gzip")
        answer, body = self.fetch(self.gzipping, "/game.wasm", "br, gzip")
        self.assertEqual(body, b"wasm as brotli")
        answer, body = self.fetch(self.gzipping, "/plain.txt", "br")
        self.assertEqual((answer.getheader("Content-Encoding"), body), (None, b"plain text " * 100))

    def test_a_copy_is_no_way_out_of_the_site(self):
        for path in ["/../outside/secret.gz", "/%2e%2e/outside/secret.gz", "/game.data.gz"]:
            with self.subTest(path=path):
                answer, body = self.fetch(self.plain, path, "gzip")
                self.assertEqual(answer.status, 404)
                self.assertNotIn(b"secret", body)
        self.assertNotIn("Traceback", self.plain.errors())


class CompressSiteTest(unittest.TestCase):
    """The build's copies: made for what compresses, equal to the file once decoded, never left stale."""

    def test_copies_decode_to_their_file_and_none_outlive_it(self):
        try:
            import brotli
        except ImportError:
            self.skipTest("no python3-brotli")
        spec = importlib.util.spec_from_file_location(
            "compress_site", os.path.join(os.path.dirname(SCRIPT), "compress_site.py"))
        compress_site = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(compress_site)
        with tempfile.TemporaryDirectory() as site:
            text = b"function step() { return 1; }\n" * 200
            write(os.path.join(site, "game.js"), text)
            write(os.path.join(site, "game.data"), os.urandom(4096))  # does not compress
            write(os.path.join(site, "game.data.gz"), b"an old copy")
            write(os.path.join(site, "gone.wasm.br"), b"a copy of a file that is gone")
            write(os.path.join(site, "icons", "icon.png"), b"\0" * 4096)  # compressed already
            compress_site.compress_folder(site)
            names = sorted(os.path.relpath(os.path.join(f, n), site) for f, _, ns in os.walk(site) for n in ns)
            self.assertEqual(names, ["game.data", "game.js", "game.js.br", "game.js.gz", "icons/icon.png"])
            with open(os.path.join(site, "game.js.br"), "rb") as f:
                self.assertEqual(brotli.decompress(f.read()), text)
            with open(os.path.join(site, "game.js.gz"), "rb") as f:
                first = f.read()
            self.assertEqual(gzip.decompress(first), text)
            # A rebuild makes the same bytes, and a changed file gets new copies.
            compress_site.compress_folder(site)
            with open(os.path.join(site, "game.js.gz"), "rb") as f:
                self.assertEqual(f.read(), first)
            write(os.path.join(site, "game.js"), text + b"// more")
            compress_site.compress_folder(site)
            with open(os.path.join(site, "game.js.gz"), "rb") as f:
                self.assertEqual(gzip.decompress(f.read()), text + b"// more")


class ChooseCodingTest(unittest.TestCase):
    def test_weights_decide_then_our_order(self):
        for header, available, expected in [
            ("gzip, br", ["br", "gzip"], "br"),
            ("gzip;q=1.0, br;q=0.9", ["br", "gzip"], "gzip"),
            ("br;q=1.5", ["br"], None),  # a weight out of range counts as none
            ("br;q=-1, gzip", ["br", "gzip"], "gzip"),
            (" br ; q = 0.3 ", ["br"], "br"),
            ("*;q=0", ["br", "gzip"], None),
            ("*;q=0, gzip", ["br", "gzip"], "gzip"),
            (",,;", ["br", "gzip"], None),
            (None, ["br", "gzip"], None),
        ]:
            with self.subTest(header=header):
                self.assertEqual(serve.choose_coding(header, available), expected)


if __name__ == "__main__":
    unittest.main(verbosity=2)
