"""The level tuner on a tiny budget, with a real local Dask cluster and the real sweep: stopped part way and
started again it goes on from what it measured, its outcome is a patch that applies to the level source and
keeps every value inside its bounds, and nothing under content/ or tools/content/ changes. A setup file with
a mistake is refused with the file and the key named.

    python3 test_tune_levels.py PATH/TO/tune_levels.py PATH/TO/fusebolt-sweep
"""

import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

try:
    import distributed  # noqa: F401
    import matplotlib  # noqa: F401
    import scipy  # noqa: F401
except ImportError as missing:
    print(f"TuneLevelsTest skipped: {missing.name} is not installed (tools/install-deps.sh tools)")
    sys.exit(77)

SCRIPT = os.path.abspath(sys.argv.pop(1))
PROGRAM = os.path.abspath(sys.argv.pop(1))
ROOT = os.path.dirname(os.path.dirname(SCRIPT))

SETUP = {
    "levels": [0, 1],
    "seeds": 2,
    "firstSeed": 3,
    "winRate": {"careful": [0.9, 0.8], "casual": [0.5, 0.4]},
    "tierSpread": {"model": "careful", "atLeast": 0.5},
    "doorPriceRises": True,
    "moves": {
        "doorPrice": {"min": 5, "max": 9},
        "gateOperand": {"munis": {"min": 5, "max": 15}, "devide": {"min": 2, "max": 3}},
    },
    "search": {"trialsPerLevel": 3, "seed": 4},
}


def tree_digest(folder):
    digest = hashlib.sha256()
    for base, dirs, files in sorted(os.walk(folder)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(base, name)
            digest.update(os.path.relpath(path, folder).encode() + b"\0")
            with open(path, "rb") as f:
                digest.update(f.read())
    return digest.hexdigest()


class TuneLevelsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        self.setup_file = self.write_setup(SETUP)
        self.out = os.path.join(self.root, "out")

    def tearDown(self):
        self.folder.cleanup()

    def write_setup(self, setup, name="setup.json"):
        path = os.path.join(self.root, name)
        with open(path, "w") as f:
            f.write(setup if isinstance(setup, str) else json.dumps(setup))
        return path

    def command(self, *extra):
        return [sys.executable, SCRIPT, "--setup", self.setup_file, "--out", self.out, "--program", PROGRAM,
                "--workers", "2", "--final-seeds", "1", "--work-dir", self.root, *extra]

    def test_a_stopped_run_goes_on_from_its_state_and_writes_a_patch_that_stays_in_bounds(self):
        before = {d: tree_digest(os.path.join(ROOT, d)) for d in ("content", "tools/content")}
        state = os.path.join(self.out, "state.json")
        # Stopped (as by Ctrl-C) once the first variant is in the state file.
        first = subprocess.Popen(self.command(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 120
        measured = 0
        while first.poll() is None and time.monotonic() < deadline and measured == 0:
            time.sleep(0.1)
            try:
                with open(state) as f:
                    measured = len(json.load(f)["trials"])
            except (OSError, ValueError, KeyError):
                pass
        first.send_signal(signal.SIGINT)
        _, err = first.communicate(timeout=120)
        self.assertEqual(first.returncode, 130, err)
        self.assertIn("run the same command again to go on", err)
        with open(state) as f:
            kept = len(json.load(f)["trials"])
        self.assertGreaterEqual(kept, 1, err)
        self.assertFalse(os.path.exists(os.path.join(self.out, "levels.patch")))

        second = subprocess.run(self.command(), capture_output=True, text=True, timeout=300)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertIn(f"tune: {kept} variant(s) measured before", second.stderr)
        self.assertEqual(second.stderr.count("(measured before)"), kept, second.stderr)
        trials = re.findall(r"level (\d): trial (\d)/3(?: \(measured before\))?: [\d.]+; best", second.stderr)
        self.assertEqual(trials, [("0", "1"), ("0", "2"), ("0", "3"), ("1", "1"), ("1", "2"), ("1", "3")])
        for line in second.stderr.splitlines():
            if ": trial " in line:
                self.assertRegex(line, r"best [\d.]+ \(trial \d: careful [\d.]+%, casual [\d.]+%, careful tier "
                                       r"spread [\d.]+\)(, .* left)?$")

        # The patch applies to the level source as it stands, and every value it writes is in bounds.
        with open(os.path.join(self.out, "levels.patch")) as f:
            patch = f.read()
        tree = os.path.join(self.root, "tree")
        os.makedirs(os.path.join(tree, "tools", "content"))
        shutil.copy(os.path.join(ROOT, "tools", "content", "levels.py"), os.path.join(tree, "tools", "content"))
        if patch:
            applied = subprocess.run(["git", "apply", os.path.join(self.out, "levels.patch")], cwd=tree,
                                     capture_output=True, text=True)
            self.assertEqual(applied.returncode, 0, applied.stderr + patch)
        prices = [int(p) for p in re.findall(r"^\+    t = Track\(throw=(\d+)\)", patch, re.M)]
        self.assertTrue(all(5 <= p <= 9 for p in prices), patch)
        for operand in re.findall(r'\("GateMinus", (\d+)\)', "".join(l for l in patch.splitlines(True) if l[0] == "+")):
            self.assertTrue(5 <= int(operand) <= 15, patch)
        for operand in re.findall(r'\("GateDivide3?", (\d+)\)', "".join(l for l in patch.splitlines(True) if l[0] == "+")):
            self.assertTrue(2 <= int(operand) <= 3, patch)
        with open(os.path.join(tree, "tools", "content", "levels.py")) as f:
            final = [int(p) for p in re.findall(r"t = Track\(throw=(\d+)\)", f.read())[:2]]
        self.assertLess(final[0], final[1], "the door price rises")

        for name in ("before.jsonl", "after.jsonl"):
            with open(os.path.join(self.out, name)) as f:
                runs = [json.loads(line) for line in f]
            self.assertEqual([(r["level"], r["model"]) for r in runs],
                             [(0, "perfect"), (0, "careful"), (0, "casual"), (1, "perfect"), (1, "careful"),
                              (1, "casual")])
        with open(os.path.join(self.out, "compare.html")) as f:
            self.assertIn("<html", f.read())
        with open(os.path.join(self.out, "report.md")) as f:
            report = f.read()
        self.assertIn("| 1 | casual win rate | 40% |", report)
        self.assertIn("6 variants measured", report)
        self.assertEqual({d: tree_digest(os.path.join(ROOT, d)) for d in ("content", "tools/content")}, before)
        self.assertEqual([n for n in os.listdir(self.root) if n.startswith("fusebolt-tune-")], [])

        # Once done, the same command measures nothing again.
        third = subprocess.run(self.command(), capture_output=True, text=True, timeout=300)
        self.assertEqual(third.returncode, 0, third.stderr)
        self.assertIn("level 1: tuned before", third.stderr)
        self.assertNotIn(": trial ", third.stderr)

        # A state of another setup is not mixed with this one.
        other = dict(SETUP, seeds=3)
        self.setup_file = self.write_setup(other)
        refused = subprocess.run(self.command(), capture_output=True, text=True, timeout=300)
        self.assertEqual(refused.returncode, 1)
        self.assertIn(f"tune: {state}: was made with another setup", refused.stderr)

    def test_a_setup_with_a_mistake_is_named_by_its_file_and_key(self):
        def moved(**moves):
            return dict(SETUP, moves=dict(SETUP["moves"], **moves))

        cases = [
            ('{"levels": [0],', "line 1, column 16: Expecting property name enclosed in double quotes"),
            (moved(gateOperand={"devide": {"min": 0, "max": 3}}), "moves.gateOperand.devide.min: at least 1"),
            (moved(gateOperand={"munis": {"min": -5, "max": 3}}), "moves.gateOperand.munis.min: at least 0"),
            (moved(gateOperand={"power": {"min": 1, "max": 3}}), "moves.gateOperand.power: one of plus, munis"),
            (moved(doorPrice={"min": 9, "max": 5}), "moves.doorPrice: max below min"),
            (moved(doorPrice={"min": 5.5, "max": 9}), "moves.doorPrice.min: a whole number"),
            (dict(SETUP, winRate={"careful": [0.9]}), "winRate.careful: a list of at least 2 win rates"),
            (dict(SETUP, winRate={"careful": [0.9, 1.5]}), "winRate.careful[1]: a share from 0 to 1"),
            (dict(SETUP, levels=[0, 0]), "levels: a list of build indices, each once"),
            (dict(SETUP, seeds=0), "seeds: at least 1"),
        ]
        for setup, says in cases:
            with self.subTest(says=says):
                path = self.write_setup(setup, "bad.json")
                ran = subprocess.run([sys.executable, SCRIPT, "--setup", path, "--out", self.out, "--program",
                                      PROGRAM], capture_output=True, text=True, timeout=60)
                self.assertEqual(ran.returncode, 2, ran.stderr)
                self.assertIn(f"tune: {path}: {says}", ran.stderr)
                self.assertFalse(os.path.exists(self.out))


if __name__ == "__main__":
    unittest.main(verbosity=2)
