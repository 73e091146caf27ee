"""The page's server answers every request a client can send with a status, never a traceback, and serves
only what lies inside its site folder: started on a loopback port, as tools/serve-web.sh starts it.

    python3 test_serve.py PATH/TO/serve.py
"""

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


if __name__ == "__main__":
    unittest.main(verbosity=2)
