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


FAILED_SWEEP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "sweep-every-run-failed.jsonl")
GOOD = json.dumps(RUNS[0]).encode()


def with_field(**fields):
    """A good run's line with some fields replaced, written as JSON text so that NaN and 1e999 stay as typed."""
    run = dict(RUNS[9])
    text = json.dumps(run)
    for key, value in fields.items():
        text = text.replace(f'"{key}": {json.dumps(run[key])}', f'"{key}": {value}', 1) if key in run else (
            text[:-1] + f', "{key}": {value}}}')
    return text.encode()


# Files that are not results, or lines that are not runs: each stops the report with the file and the line
# and what is wrong, and no page. (content, what the message says after the file's name)
MALFORMED = [
    ("an empty file", b"", ": holds no runs"),
    ("blank lines only", b"\n  \n\r\n", ": holds no runs"),
    ("a last line cut short", GOOD + b"\n" + GOOD + b'\n{"level": 0, "se', ':3: not a JSON line'),
    ("a binary file", b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", ":1: not UTF-8 text (byte 1 of the line)"),
    ("UTF-16 without its mark", GOOD.decode().encode("utf-16-le") + b"\n\x00",
     ":1: the line holds NUL bytes: a binary file, or UTF-16 text without its mark?"),
    ("a line that is a list", GOOD + b"\n[1, 2]", ":2: a run is a JSON object, not list"),
    ("a line that is null", b"null", ":1: a run is a JSON object, not NoneType"),
    ("a line that is a number", b"42\n", ":1: a run is a JSON object, not int"),
    ("a level that is a list", with_field(level="[0]"), ":1: level is a list, not a whole number"),
    ("a level that is a string", with_field(level='"0"'), ':1: level is the text "0", not a whole number'),
    ("a level that is true", with_field(level="true"), ":1: level is true, not a whole number"),
    ("a level of 1.5", with_field(level="1.5"), ":1: level is 1.5, not a whole number"),
    ("a negative level", with_field(level="-1"), ":1: level is -1, outside 0 to 9999"),
    ("a seed that is a string", with_field(seed='"7"'), ':1: seed is the text "7", not a whole number'),
    ("a model that is a number", with_field(model="3"), ":1: model is 3, not a name"),
    ("an empty model", with_field(model='""'), ":1: model is the text \"\", not a name of 1 to 64"),
    ("a model with half a UTF-16 pair", with_field(model='"\\ud800"'),
     ':1: model is the text "\\ud800", not a name of 1 to 64 printable characters'),
    ("an outcome the sweep never writes", with_field(outcome='"won"'),
     ':1: outcome is the text "won", not one of win, lose, timeout, error'),
    ("a tier that is a string", with_field(tier='"2"'), ':1: tier is the text "2", not a whole number'),
    ("a tier past the last", with_field(tier="9"), ":1: tier is 9, outside 0 to 5"),
    ("dynamite of 1.5", with_field(dynamite="1.5"), ":1: dynamite is 1.5, not a whole number"),
    ("a levelLength of 1e999", with_field(levelLength="1e999"), ":1: levelLength is beyond any number's range"),
    ("a levelLength of NaN", with_field(levelLength="NaN"), ":1: levelLength is NaN, not a finite number"),
    ("a levelLength of -Infinity", with_field(levelLength="-Infinity"), ":1: levelLength is beyond any"),
    ("a levelLength that is a string", with_field(levelLength='"150"'), ':1: levelLength is the text "150"'),
    ("a levelLength past any level", with_field(levelLength="1e300"), ":1: levelLength is 1e+300, outside 0 to"),
    ("a lossAt of Infinity", with_field(lossAt="Infinity"), ":1: lossAt is beyond any number's range"),
    ("a cause that is a number", with_field(cause="7"), ":1: cause is 7, not a name"),
    ("hits that are an object", with_field(hits="{}"), ":1: hits is an object, not a list"),
    ("a hit that is a number", with_field(hits="[3]"), ":1: hits[0] is 3, not an object"),
    ("a hit whose place is a string", with_field(hits='[{"kind": "mine", "x": "5"}]'),
     ':1: hits[0].x is the text "5", not a number'),
    ("dynamite samples that are a list", with_field(dynamiteByDistance="[]"),
     ":1: dynamiteByDistance is a list, not an object"),
    ("a dynamite sample that is a string", with_field(dynamiteByDistance='{"step": 5, "counts": [1, "2"]}'),
     ':1: dynamiteByDistance.counts[1] is the text "2", not a dynamite count'),
    ("dynamite samples 0 apart", with_field(dynamiteByDistance='{"step": 0, "counts": [1]}'),
     ":1: dynamiteByDistance.step is 0"),
    ("nesting past Python's recursion limit", b"[" * 100000 + b"]" * 100000,
     ":1: not a run: its JSON is nested too deeply"),
    ("nesting deep inside a run", with_field(gates="[" * 100000 + "]" * 100000),
     ":1: not a run: its JSON is nested too deeply"),
    ("a number of 5,000 digits", with_field(frames="9" * 5000), ":1: not a JSON line (Exceeds the limit"),
    ("a line of 17 MiB", GOOD + b"\n" + b" " * (17 << 20) + b"\n" + GOOD, ":2: the line is longer than 16 MiB"),
]


class MalformedResultsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.page = os.path.join(self.folder.name, "page.html")

    def write(self, name, content):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    def report(self, *args):
        """The exit code and what went to the terminal's error stream."""
        with tempfile.TemporaryFile(mode="w+") as stderr:
            saved, sys.stderr = sys.stderr, stderr
            try:
                code = report.main(list(args))
            finally:
                sys.stderr = saved
            stderr.seek(0)
            return code, stderr.read()

    def read_page(self):
        with open(self.page, encoding="utf-8") as f:
            return f.read()

    def test_a_file_that_is_not_results_is_named_with_its_line_and_writes_no_page(self):
        for name, content, says in MALFORMED:
            with self.subTest(name):
                path = self.write("bad.jsonl", content)
                code, stderr = self.report(path, "--out", self.page)
                self.assertEqual(code, 2, stderr)
                self.assertIn(path + says, stderr)
                self.assertNotIn("Traceback", stderr)
                self.assertFalse(os.path.exists(self.page))

    def test_with_skip_bad_the_page_leaves_out_the_lines_that_are_not_runs_and_lists_them(self):
        lines = [json.dumps(r).encode() for r in RUNS]
        lines[2] = with_field(level="[0]")
        lines.append(b'{"level": 1, "seed": 9, "mod')  # what an interrupted sweep leaves
        path = self.write("cut.jsonl", b"\n".join(lines))
        code, stderr = self.report(path, "--out", self.page, "--skip-bad")
        self.assertEqual(code, 0, stderr)
        self.assertIn(f"{path}: left out 2 line(s) that are not runs, the first {path}:3: level is a list", stderr)
        page = self.read_page()
        self.assertEqual([r[0] for r in table_rows(page, "table-skipped")[1:]],
                         [f"{path}:3: level is a list, not a whole number",
                          f"{path}:14: not a JSON line (Unterminated string starting at: column 25)"])
        self.assertIn("2 line(s) that are not runs were left out", page)
        wins = table_rows(page, "table-win-rate")
        self.assertEqual(wins[1], ["0", "100.0 % (2/2)", "66.7 % (2/3)"], "the left-out line is not counted")
        code, stderr = self.report(path, "--out", self.page + ".2")
        self.assertEqual(code, 2)
        self.assertIn("--skip-bad writes the page from the other lines", stderr)

    def test_a_sweep_in_which_every_run_failed_gets_a_page_that_says_why(self):
        code, stderr = self.report(FAILED_SWEEP, "--out", self.page)
        self.assertEqual(code, 0, stderr)
        self.assertIn("no run was played (6 could not be)", stderr)
        page = self.read_page()
        self.assertIn("No run of these results was played", page)
        errors = table_rows(page, "table-errors")
        self.assertEqual(len(errors), 7)
        self.assertEqual(errors[1][1:], ["99", "1", "perfect", "scene build index 99 is not in the build list (4 scenes)"])
        self.assertNotIn('<img id="plot-', page)
        # Set against a sweep that was played, the page is whole.
        code, stderr = self.report("--compare", FAILED_SWEEP, self.write("new.jsonl", b"\n".join(
            json.dumps(r).encode() for r in RUNS)), "--out", self.page)
        self.assertEqual(code, 0, stderr)
        for plot_id in PLOTS:
            self.assertIn(f'<img id="{plot_id}"', self.read_page())

    def test_text_with_a_byte_order_mark_reads_as_the_same_runs(self):
        text = "\n".join(json.dumps(r) for r in RUNS) + "\n"
        expected = None
        for name, content in [("UTF-8", text.encode()), ("UTF-8 with its mark", b"\xef\xbb\xbf" + text.encode()),
                              ("UTF-16 with its mark", text.encode("utf-16")),
                              ("UTF-16 big-endian with its mark", b"\xfe\xff" + text.encode("utf-16-be")),
                              ("Windows line ends", text.replace("\n", "\r\n").encode())]:
            with self.subTest(name):
                code, stderr = self.report(self.write("sweep.jsonl", content), "--out", self.page)
                self.assertEqual(code, 0, stderr)
                rows = table_rows(self.read_page(), "table-tiers")
                expected = expected or rows
                self.assertEqual(rows, expected)

    def test_odd_but_valid_results_still_make_a_page(self):
        runs = [run(level, 1, "perfect", "win", 3) for level in range(14)]
        runs.append(dict(run(0, 2, "$\\frac{$", "lose", cause="fall", loss_at=999999.0, length=1e6),
                         hits=[{"x": 1e6, "kind": "mine"}]))
        code, stderr = self.report(self.write("odd.jsonl", "\n".join(json.dumps(r) for r in runs).encode()),
                                   "--out", self.page)
        self.assertEqual(code, 0, stderr)
        page = self.read_page()
        self.assertIn("The plots show the first 12 of 14 levels; the tables show them all.", page)
        self.assertIn("losses to causes this report does not know are counted as other: fall (1).", page)
        self.assertEqual(len(table_rows(page, "table-win-rate")), 15)
        causes = {(r[0], r[1]): r for r in table_rows(page, "table-causes")[1:]}
        self.assertEqual(causes[("0", "$\\frac{$")][2:9], ["1", "0", "0", "0", "0", "0", "1"])

    def test_the_page_never_replaces_the_results(self):
        path = self.write("sweep.html", b"\n".join(json.dumps(r).encode() for r in RUNS))
        for args in [[path], [path, "--out", path], ["--compare", path, FAILED_SWEEP, "--out", path]]:
            with self.subTest(args=args[1:]):
                code, stderr = self.report(*args)
                self.assertEqual(code, 2)
                self.assertIn(f"the page {path} would replace the results {path}", stderr)
        with open(path, "rb") as f:
            self.assertTrue(f.read().startswith(b'{"level": 0'))
        code, stderr = self.report(os.path.join(self.folder.name, "none.jsonl"), "--out", self.page)
        self.assertEqual(code, 2)
        self.assertIn("cannot read", stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
