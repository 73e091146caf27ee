"""The balance report renders a small results file into one page holding every table and plot, with the
numbers a level designer reads off it, and compares two sweeps side by side.

    python3 test_balance_report.py PATH/TO/balance_report.py
"""

import base64
import importlib.util
import json
import os
import re
import sys
import tempfile
import unittest

try:
    import matplotlib  # noqa: F401
except ImportError:
    print("BalanceReportTest skipped: matplotlib is not installed (tools/install-deps.sh tools)")
    sys.exit(77)

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tools", "balance_report.py")
spec = importlib.util.spec_from_file_location("balance_report", SCRIPT)
report = importlib.util.module_from_spec(spec)
spec.loader.exec_module(report)


def run(level, seed, model, outcome, tier=0, cause=None, loss_at=None, length=100.0, counts=None, hits=()):
    return {
        "level": level, "seed": seed, "model": model, "outcome": outcome, "cause": cause, "lossAt": loss_at,
        "dynamite": 0 if outcome == "lose" else 40, "tier": tier, "levelLength": length, "frames": 1200,
        "distance": loss_at if loss_at is not None else length,
        "dynamiteByDistance": {"step": 5.0, "counts": counts or [5, 10, 20, 40]},
        "gates": [], "hits": [{"x": x, "kind": k, "before": 10, "after": 9} for k, x in hits],
    }


# Level 0: perfect wins all three; casual wins two and loses one to a mine.
# Level 1: perfect wins two and times out once; casual loses to a door, a bad gate and a guard.
RUNS = [
    run(0, 1, "perfect", "win", 1, hits=[("bullet", 60.0)]),
    run(0, 2, "perfect", "win", 2, length=110.0),
    run(0, 3, "perfect", "win", 2, length=120.0),
    run(0, 1, "casual", "win", 1),
    run(0, 2, "casual", "win", 1),
    run(0, 3, "casual", "lose", cause="mine", loss_at=53.3, counts=[5, 5], hits=[("mine", 53.3)]),
    run(1, 1, "perfect", "win", 5, length=150.0),
    run(1, 2, "perfect", "win", 4, length=150.0),
    run(1, 3, "perfect", "timeout", length=150.0),
    run(1, 1, "casual", "lose", cause="door", loss_at=43.0, length=150.0, hits=[("door", 43.0)]),
    run(1, 2, "casual", "lose", cause="gate", loss_at=88.0, length=150.0),
    run(1, 3, "casual", "lose", cause="guard", loss_at=61.5, length=150.0, hits=[("guard", 61.5)]),
    {"level": 1, "seed": 4, "model": "casual", "outcome": "error", "error": "the worker was killed by signal 9"},
]

TABLES = ["table-win-rate", "table-tiers", "table-causes", "table-lengths"]
PLOTS = ["plot-win-rate", "plot-tiers", "plot-loss-places", "plot-hit-places", "plot-dynamite"]


def table_rows(page, table_id):
    """The cells of each row of one table, header row first."""
    body = re.search(rf'<table id="{table_id}">(.*?)</table>', page, re.S)
    assert body, f"no table {table_id}"
    return [re.findall(r"<t[hd]>(.*?)</t[hd]>", row) for row in re.findall(r"<tr>(.*?)</tr>", body.group(1), re.S)]


class BalanceReportTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, name, runs):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as f:
            for r in runs:
                f.write((r if isinstance(r, str) else json.dumps(r)) + "\n")
        return path

    def render(self, *args):
        out = os.path.join(self.folder.name, "page.html")
        self.assertEqual(report.main(list(args) + ["--out", out]), 0)
        with open(out, encoding="utf-8") as f:
            return f.read()

    def test_the_page_holds_every_table_and_plot(self):
        page = self.render(self.write("sweep.jsonl", RUNS))
        for table_id in TABLES + ["table-errors"]:
            self.assertIn(f'<table id="{table_id}">', page)
        for plot_id in PLOTS:
            found = re.search(rf'<img id="{plot_id}"[^>]* src="data:image/png;base64,([^"]+)"', page)
            self.assertTrue(found, plot_id)
            self.assertEqual(base64.b64decode(found.group(1))[:8], b"\x89PNG\r\n\x1a\n", plot_id)

    def test_the_tables_count_wins_tiers_and_causes_per_level_and_model(self):
        page = self.render(self.write("sweep.jsonl", RUNS))
        wins = table_rows(page, "table-win-rate")
        self.assertEqual(wins[0], ["level", "perfect", "casual"])
        self.assertEqual(wins[1], ["0", "100.0 % (3/3)", "66.7 % (2/3)"])
        self.assertEqual(wins[2], ["1", "66.7 % (2/3)", "0.0 % (0/3)"], "the error run is not counted")

        tiers = {(r[0], r[1]): r for r in table_rows(page, "table-tiers")[1:]}
        # level, model, runs, lost, timeout, tier 1 … tier 5, mean tier, median dynamite
        self.assertEqual(tiers[("0", "perfect")][2:10], ["3", "0", "0", "33 %", "67 %", "0 %", "0 %", "0 %"])
        self.assertEqual(tiers[("0", "perfect")][10], "1.67")
        self.assertEqual(tiers[("1", "perfect")][2:5], ["3", "0", "1"])

        header, *rows = table_rows(page, "table-causes")
        causes = {(r[0], r[1]): dict(zip(header, r)) for r in rows}
        self.assertEqual(causes[("1", "casual")]["losses"], "3")
        self.assertEqual(causes[("1", "casual")]["door without enough dynamite"], "1")
        self.assertEqual(causes[("1", "casual")]["bad gate"], "1")
        self.assertEqual(causes[("1", "casual")]["guard"], "1")
        self.assertEqual(causes[("1", "casual")]["median place of loss"], "62")
        self.assertEqual(causes[("0", "casual")]["mine"], "1")

        lengths = table_rows(page, "table-lengths")
        self.assertEqual(lengths[1][:5], ["0", "6", "100", "100", "120"])

        errors = table_rows(page, "table-errors")
        self.assertEqual(errors[1][1:], ["1", "4", "casual", "the worker was killed by signal 9"])

    def test_compare_sets_two_sweeps_side_by_side_with_the_change(self):
        better = [dict(r) for r in RUNS[:12]]
        better[5] = run(0, 3, "casual", "win", 1)
        page = self.render("--compare", self.write("old.jsonl", RUNS), self.write("new.jsonl", better))
        self.assertIn("against", page)
        wins = table_rows(page, "table-win-rate")
        self.assertEqual(wins[0][:4], ["level", "perfect old", "perfect new", "perfect change"])
        row0 = dict(zip(wins[0], wins[1]))
        self.assertEqual(row0["casual old"], "66.7 %")
        self.assertEqual(row0["casual new"], "100.0 %")
        self.assertEqual(row0["casual change"], "+33.3 pts")
        self.assertEqual(row0["perfect change"], "±0")
        sweeps = {r[2] for r in table_rows(page, "table-tiers")[1:]}
        self.assertEqual(sweeps, {"old", "new"})
        for plot_id in PLOTS:
            self.assertIn(f'<img id="{plot_id}"', page)

    def test_a_broken_results_file_is_named_with_its_line(self):
        cases = [
            (["{\"level\": 0"], ":1: not a JSON line"),
            ([RUNS[0], "[1, 2]"], ":2: a run is a JSON object, not list"),
            ([RUNS[0], RUNS[1], {"level": 0, "seed": 1, "outcome": "win"}], ":3: the run has no model"),
            ([], ": holds no runs"),
        ]
        for lines, says in cases:
            with self.subTest(says=says):
                path = self.write("bad.jsonl", lines)
                with tempfile.TemporaryFile(mode="w+") as stderr:
                    saved, sys.stderr = sys.stderr, stderr
                    try:
                        code = report.main([path, "--out", os.path.join(self.folder.name, "bad.html")])
                    finally:
                        sys.stderr = saved
                    stderr.seek(0)
                    self.assertEqual(code, 2)
                    self.assertIn(path + says, stderr.read())
                self.assertFalse(os.path.exists(os.path.join(self.folder.name, "bad.html")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
