"""The cluster sweep on a real Dask cluster: a dask-scheduler and dask-worker processes on the loopback
address. Its file equals the single-machine sweep's byte for byte, a worker killed in the middle of a shard
costs nothing, and a worker with another build is refused by name.

    python3 test_cluster_sweep.py PATH/TO/cluster_sweep.py PATH/TO/fusebolt-sweep
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)  # tornado, under distributed

try:
    import distributed  # noqa: F401
except ImportError:
    print("ClusterSweepTest skipped: python3-distributed is not installed (tools/install-deps.sh tools)")
    sys.exit(77)
if not shutil.which("dask-scheduler") or not shutil.which("dask-worker"):
    print("ClusterSweepTest skipped: dask-scheduler or dask-worker is not on the PATH")
    sys.exit(77)

SCRIPT = os.path.abspath(sys.argv.pop(1))
PROGRAM = os.path.abspath(sys.argv.pop(1))
PLAN = ["--levels", "0,1", "--seeds", "8", "--models", "perfect,casual"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def children_of(pid):
    """The processes whose parent is `pid`."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(name))
    return found


def cmdline(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read()
    except OSError:
        return b""


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class ClusterSweepTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.processes = []
        # The workers find the program on their PATH, as machines with the build installed would.
        cls.env = dict(os.environ, PATH=os.path.dirname(PROGRAM) + os.pathsep + os.environ.get("PATH", ""))
        port = free_port()
        cls.address = f"tcp://127.0.0.1:{port}"
        cls.start(["dask-scheduler", "--host", "127.0.0.1", "--port", str(port), "--no-dashboard"])
        cls.workers = [cls.start_worker("w1"), cls.start_worker("w2")]
        cls.wait_for_workers(2)
        cls.single = os.path.join(cls.folder.name, "single.jsonl")
        ran = subprocess.run([PROGRAM, *PLAN, "--jobs", "2", "--out", cls.single], capture_output=True)
        assert ran.returncode == 0, ran.stderr.decode()

    @classmethod
    def tearDownClass(cls):
        for p in reversed(cls.processes):
            if p.poll() is None:
                p.terminate()
        for p in cls.processes:
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        cls.folder.cleanup()

    @classmethod
    def start(cls, command, env=None):
        log = open(os.path.join(cls.folder.name, f"{command[0]}-{len(cls.processes)}.log"), "wb")
        p = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=env or cls.env,
                             cwd=cls.folder.name)
        log.close()
        cls.processes.append(p)
        return p

    @classmethod
    def start_worker(cls, name, env=None):
        return cls.start(["dask-worker", cls.address, "--name", name, "--nthreads", "1", "--no-nanny",
                          "--host", "127.0.0.1", "--no-dashboard"], env)

    @classmethod
    def wait_for_workers(cls, count):
        from distributed import Client

        with Client(cls.address, timeout=30) as client:
            deadline = time.monotonic() + 60
            while len(client.scheduler_info()["workers"]) != count:
                assert time.monotonic() < deadline, f"the cluster never had {count} workers"
                time.sleep(0.1)

    def sweep(self, out, *extra, plan=PLAN):
        return subprocess.Popen([sys.executable, SCRIPT, "--scheduler", self.address, "--program", "fusebolt-sweep",
                                 "--out", out, *plan, *extra], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=self.env)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_the_cluster_writes_the_single_machine_sweeps_file(self):
        for shards in ["1", "5", "32"]:
            with self.subTest(shards=shards):
                out = os.path.join(self.folder.name, f"cluster-{shards}.jsonl")
                ran = self.sweep(out, "--shards", shards)
                _, err = ran.communicate(timeout=120)
                self.assertEqual(ran.returncode, 0, err.decode())
                self.assertEqual(self.read(out), self.read(self.single))
                self.assertFalse(os.path.exists(out + ".partial"))
                self.assertIn(f"32 runs in {shards} shards on 2 worker(s)", err.decode())

    def test_a_worker_killed_in_the_middle_of_a_shard_loses_nothing(self):
        # Three shards of 24 runs: each plays for a few seconds, long enough to outlive its worker.
        plan = ["--levels", "0-2", "--seeds", "8", "--models", "perfect,careful,casual"]
        single = os.path.join(self.folder.name, "single-72.jsonl")
        ran = subprocess.run([PROGRAM, *plan, "--jobs", "3", "--out", single], capture_output=True)
        self.assertEqual(ran.returncode, 0, ran.stderr.decode())
        extra = self.start_worker("doomed")
        self.wait_for_workers(3)
        out = os.path.join(self.folder.name, "killed.jsonl")
        ran = self.sweep(out, "--shards", "3", plan=plan)
        # Kill the worker as soon as it plays a shard: its sweep is one of its children.
        playing = []
        deadline = time.monotonic() + 60
        while not playing and ran.poll() is None and time.monotonic() < deadline:
            playing = [pid for pid in children_of(extra.pid) if b"--shard" in cmdline(pid)]
            time.sleep(0.01)
        self.assertTrue(playing, "the extra worker was never given a shard")
        extra.send_signal(signal.SIGKILL)
        extra.wait()
        # The killed worker's shard sweep ends with it rather than playing on for nobody.
        deadline = time.monotonic() + 1.0
        while any(alive(pid) for pid in playing) and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertFalse([pid for pid in playing if alive(pid)], "the shard played on without its worker")
        _, err = ran.communicate(timeout=120)
        self.assertEqual(ran.returncode, 0, err.decode())
        self.assertEqual(self.read(out), self.read(single))
        self.wait_for_workers(2)

    def test_a_plan_the_sweep_refuses_is_said_once_and_nothing_is_written(self):
        out = os.path.join(self.folder.name, "bad-plan.jsonl")
        ran = self.sweep(out, "--models", "perfect,expert")
        _, err = ran.communicate(timeout=60)
        self.assertEqual(ran.returncode, 2, err.decode())
        self.assertEqual(err.decode(), "cluster_sweep: fusebolt-sweep: bad value \"perfect,expert\" for --models: "
                                       "player models from perfect, careful, casual\n")
        self.assertFalse(os.path.exists(out + ".partial"))

    def test_a_worker_with_another_build_is_named_and_nothing_is_written(self):
        other = os.path.join(self.folder.name, "other-build")
        os.mkdir(other)
        # Another build: a program of other sources says so in its version, and plays like the real one.
        stand_in = os.path.join(other, "fusebolt-sweep")
        with open(stand_in, "w") as f:
            f.write("#!/bin/sh\n"
                    "if [ \"$1\" = --version ]; then\n"
                    "  echo 'fusebolt-sweep program fusebolt-0123456789abcdef content 0123456789abcdef'; exit 0\n"
                    f"fi\nexec '{PROGRAM}' \"$@\"\n")
        os.chmod(stand_in, 0o755)
        env = dict(self.env, PATH=other + os.pathsep + self.env["PATH"])
        stranger = self.start_worker("stranger", env)
        try:
            self.wait_for_workers(3)
            out = os.path.join(self.folder.name, "refused.jsonl")
            ran = self.sweep(out)
            _, err = ran.communicate(timeout=120)
            err = err.decode()
            self.assertEqual(ran.returncode, 1, err)
            mine = subprocess.run([PROGRAM, "--version"], capture_output=True, text=True).stdout.strip()
            theirs = subprocess.run([os.path.join(other, "fusebolt-sweep"), "--version"], capture_output=True,
                                    text=True).stdout.strip()
            self.assertNotEqual(mine, theirs)
            self.assertRegex(err, r"cluster_sweep: worker tcp://127\.0\.0\.1:\d+ plays another version: "
                                  f"it has \"{theirs}\", this machine \"{mine}\"")
            self.assertFalse(os.path.exists(out))
            self.assertFalse(os.path.exists(out + ".partial"))
        finally:
            stranger.terminate()
            stranger.wait(timeout=20)
            self.wait_for_workers(2)

    def test_a_worker_without_the_program_is_named_and_nothing_is_written(self):
        env = dict(self.env, PATH=os.pathsep.join(p for p in self.env["PATH"].split(os.pathsep)
                                                  if p != os.path.dirname(PROGRAM)))
        lacking = self.start_worker("lacking", env)
        try:
            self.wait_for_workers(3)
            out = os.path.join(self.folder.name, "lacking.jsonl")
            ran = self.sweep(out)
            _, err = ran.communicate(timeout=120)
            self.assertEqual(ran.returncode, 1, err.decode())
            self.assertRegex(err.decode(), r"cluster_sweep: worker tcp://127\.0\.0\.1:\d+: cannot run fusebolt-sweep: ")
            self.assertFalse(os.path.exists(out + ".partial"))
        finally:
            lacking.terminate()
            lacking.wait(timeout=20)
            self.wait_for_workers(2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
