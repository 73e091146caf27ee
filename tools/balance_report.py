#!/usr/bin/python3
"""Turns a sweep's results (fusebolt-sweep --out FILE: one JSON line per run) into one HTML page of tables and
plots for the level designer: win rate per level and model, the spread of tiers, what runs are lost to and
where on the track, dynamite over the distance run, and the level lengths drawn. With --compare OLD NEW it
sets two sweeps side by side, so a change to a level can be judged before it is committed.

    tools/balance_report.py RESULTS [--out PAGE] [--skip-bad]
    tools/balance_report.py --compare OLD NEW [--out PAGE] [--skip-bad]

A line that is not a run stops it with the file and the line named (exit 2), unless --skip-bad leaves such
lines out and lists them on the page. A sweep whose runs all failed still gets a page, listing why.

Needs Debian's python3-matplotlib (tools/install-deps.sh tools).
"""

import argparse
import base64
import html
import io
import json
import os
import statistics
import sys
from collections import Counter, defaultdict

try:
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:  # reported in main(), so that --help still works
    plt = None

MODEL_ORDER = ["perfect", "careful", "casual"]
CAUSES = ["mine", "bullet", "guard", "door", "gate", "other"]
CAUSE_LABELS = {
    "mine": "mine",
    "bullet": "bullet",
    "guard": "guard",
    "door": "door without enough dynamite",
    "gate": "bad gate",
    "other": "other",
}
HIT_KINDS = ["mine", "bullet", "guard", "door"]
TIERS = [1, 2, 3, 4, 5]
CAUSE_COLOURS = {
    "mine": "#d62728",
    "bullet": "#7f7f7f",
    "guard": "#1f77b4",
    "door": "#8c564b",
    "gate": "#9467bd",
    "other": "#bcbd22",
}
REQUIRED = ["level", "seed", "model", "outcome"]
OUTCOMES = ["win", "lose", "timeout", "error"]
MAX_LEVEL = 9999  # the sweep takes level numbers of up to four digits
MAX_DISTANCE = 1e6  # units along the track: the game's levels are a few hundred long
MAX_COUNT = 2**31 - 1  # the game counts dynamite in 32-bit integers
MAX_NAME = 64  # characters of a model, a cause, a hit's kind or a start
MAX_LINE = 16 << 20  # bytes of one line: a run's line is a few kilobytes
SHOWN_PROBLEMS = 10  # bad lines named on the terminal
KEPT_PROBLEMS = 1000  # bad lines kept for the page
PLOTTED_LEVELS = 12  # levels with plots of their own (the tables hold every level)


class ResultsError(Exception):
    pass


class BadLine(Exception):
    """A line that is not a run the report can use; the message says what is wrong with it."""


# ---- Reading --------------------------------------------------------------------------------------------


def describe(value):
    """A JSON value as a short phrase for a message."""
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float) and value != value:
        return "NaN"
    if isinstance(value, float) and value in (float("inf"), float("-inf")):
        return "beyond any number's range"
    if isinstance(value, (int, float)):
        text = repr(value)
        return text if len(text) <= 24 else text[:20] + "…"
    if isinstance(value, str):
        return "the text " + json.dumps(value[:24] + ("…" if len(value) > 24 else ""))
    return "a list" if isinstance(value, list) else "an object"


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def whole(run, field, low, high, optional=True):
    value = run.get(field)
    if value is None and optional:
        return None
    if not isinstance(value, int) or isinstance(value, bool):
        raise BadLine(f"{field} is {describe(value)}, not a whole number")
    if not low <= value <= high:
        raise BadLine(f"{field} is {describe(value)}, outside {low} to {high}")
    return value


def distance(value, field, low=-MAX_DISTANCE):
    """A place or length along the track: a finite number within what any level could hold."""
    if not is_number(value):
        raise BadLine(f"{field} is {describe(value)}, not a number")
    if value != value or value in (float("inf"), float("-inf")):
        raise BadLine(f"{field} is {describe(value)}, not a finite number")
    if not (low <= value <= MAX_DISTANCE):
        raise BadLine(f"{field} is {describe(value)}, outside {low:g} to {MAX_DISTANCE:g}")
    return float(value)


def name(value, field):
    if not isinstance(value, str):
        raise BadLine(f"{field} is {describe(value)}, not a name")
    # Printable also rules out half of a UTF-16 pair, which could not be written to the page.
    if not 0 < len(value) <= MAX_NAME or not value.isprintable():
        raise BadLine(f"{field} is {describe(value)}, not a name of 1 to {MAX_NAME} printable characters")
    return value


def checked_run(run):
    """The fields of one run that the report reads, each checked; anything else on the line is left alone."""
    if not isinstance(run, dict):
        raise BadLine(f"a run is a JSON object, not {type(run).__name__}")
    missing = [k for k in REQUIRED if k not in run]
    if missing:
        raise BadLine(f"the run has no {', '.join(missing)}")
    out = {
        "level": whole(run, "level", 0, MAX_LEVEL, optional=False),
        "seed": whole(run, "seed", 0, 2**64 - 1, optional=False),
        "model": name(run["model"], "model"),
        "outcome": run["outcome"],
    }
    if out["outcome"] not in OUTCOMES:
        raise BadLine(f"outcome is {describe(out['outcome'])}, not one of {', '.join(OUTCOMES)}")
    if out["outcome"] == "error":
        why = run.get("error", "")
        why = why if isinstance(why, str) else json.dumps(why)[:200]
        out["error"] = why[:500].encode("utf-8", "replace").decode("utf-8")
        return out
    if run.get("start") is not None:
        out["start"] = name(run["start"], "start")
    if run.get("cause") is not None:
        out["cause"] = name(run["cause"], "cause")
    if run.get("lossAt") is not None:
        out["lossAt"] = distance(run["lossAt"], "lossAt")
    for field, low, high in [("dynamite", -MAX_COUNT - 1, MAX_COUNT), ("tier", 0, TIERS[-1]), ("frames", 0, 2**63)]:
        value = whole(run, field, low, high)
        if value is not None:
            out[field] = value
    if run.get("levelLength") is not None:
        out["levelLength"] = distance(run["levelLength"], "levelLength", low=0.0)
    samples = run.get("dynamiteByDistance")
    if samples is not None:
        if not isinstance(samples, dict):
            raise BadLine(f"dynamiteByDistance is {describe(samples)}, not an object")
        counts = samples.get("counts") or []
        if not isinstance(counts, list):
            raise BadLine(f"dynamiteByDistance.counts is {describe(counts)}, not a list")
        for i, count in enumerate(counts):
            if not isinstance(count, int) or isinstance(count, bool) or not -MAX_COUNT - 1 <= count <= MAX_COUNT:
                raise BadLine(f"dynamiteByDistance.counts[{i}] is {describe(count)}, not a dynamite count")
        if counts:
            step = distance(samples.get("step"), "dynamiteByDistance.step", low=0.0)
            if step <= 0:
                raise BadLine("dynamiteByDistance.step is 0, not a distance between samples")
            out["dynamiteByDistance"] = {"step": step, "counts": counts}
    hits = run.get("hits")
    if hits is not None:
        if not isinstance(hits, list):
            raise BadLine(f"hits is {describe(hits)}, not a list")
        out["hits"] = []
        for i, hit in enumerate(hits):
            if not isinstance(hit, dict):
                raise BadLine(f"hits[{i}] is {describe(hit)}, not an object")
            if hit.get("kind") in HIT_KINDS:
                out["hits"].append({"kind": hit["kind"], "x": distance(hit.get("x"), f"hits[{i}].x")})
    return out


def numbered_lines(f):
    """(line number, text) of a results file opened as bytes: UTF-8, with or without its mark, or UTF-16 with
    its mark. A line that cannot be read as text comes as a BadLine in place of its text."""
    start = f.read(3)
    f.seek(0)
    if start[:2] in (b"\xff\xfe", b"\xfe\xff"):
        text = io.TextIOWrapper(f, encoding="utf-16", newline="")
        number = 0
        try:
            for number, line in enumerate(text, 1):
                yield number, line
        except UnicodeDecodeError:
            yield number + 1, BadLine("not UTF-16 text, though the file starts as UTF-16 does")
        return
    if start == b"\xef\xbb\xbf":
        f.read(3)
    number = 0
    while True:
        raw = f.readline(MAX_LINE + 1)
        if not raw:
            return
        number += 1
        if len(raw) > MAX_LINE and not raw.endswith(b"\n"):
            while (rest := f.readline(MAX_LINE)) and not rest.endswith(b"\n"):
                pass
            yield number, BadLine(f"the line is longer than {MAX_LINE >> 20} MiB")
            continue
        if b"\0" in raw:
            yield number, BadLine("the line holds NUL bytes: a binary file, or UTF-16 text without its mark?")
            continue
        try:
            yield number, raw.decode("utf-8")
        except UnicodeDecodeError as e:
            yield number, BadLine(f"not UTF-8 text (byte {e.start + 1} of the line)")


def parse_line(text):
    try:
        return json.loads(text)
    except json.JSONDecodeError as e:
        raise BadLine(f"not a JSON line ({e.msg}: column {e.colno})")
    except RecursionError:
        raise BadLine("not a run: its JSON is nested too deeply")
    except ValueError as e:  # a whole number of thousands of digits
        raise BadLine(f"not a JSON line ({str(e)[:80]})")


class Skipped:
    """The lines of a results file left out: how many, and the first KEPT_PROBLEMS of them as "file:line: why"."""

    def __init__(self):
        self.lines = []
        self.count = 0


def read_results(path, problems=None):
    """The runs of a results file. A line that is not a run names the file and the line: it stops the reading,
    or, given a Skipped, is counted there and left out."""
    runs = []
    found = []  # the first KEPT_PROBLEMS of them
    bad = 0
    try:
        with open(path, "rb") as f:
            for number, text in numbered_lines(f):
                try:
                    if isinstance(text, BadLine):
                        raise text
                    text = text.strip()
                    if text:
                        runs.append(checked_run(parse_line(text)))
                except BadLine as e:
                    bad += 1
                    if len(found) < KEPT_PROBLEMS:
                        found.append(f"{path}:{number}: {e}")
    except OSError as e:
        raise ResultsError(f"cannot read {path}: {e.strerror or e}")
    if found and (problems is None or not runs):
        listed = "\n  ".join(found[:SHOWN_PROBLEMS])
        more = f"\n  … and {bad - SHOWN_PROBLEMS} more" if bad > SHOWN_PROBLEMS else ""
        message = f"{path}: {bad} line(s) are not runs:\n  {listed}{more}"
        if runs:
            message += "\n  (--skip-bad writes the page from the other lines and lists these on it)"
        else:
            message += f"\n{path}: holds no runs"
        raise ResultsError(message)
    if not runs:
        raise ResultsError(f"{path}: holds no runs")
    if problems is not None:
        problems.lines.extend(found)
        problems.count += bad
    return runs


class Sweep:
    """A sweep's runs grouped by level and model."""

    def __init__(self, name, runs, skipped=None):
        self.name = name
        self.skipped = skipped or Skipped()
        # A cause this report does not know (one a newer game names) is counted with the others, and said so.
        self.unknown_causes = Counter()
        for r in runs:
            if r["outcome"] == "lose" and r.get("cause") not in CAUSES:
                self.unknown_causes[r.get("cause")] += 1
                r["cause"] = "other"
        self.runs = [r for r in runs if r["outcome"] != "error"]
        self.errors = [r for r in runs if r["outcome"] == "error"]
        self.levels = sorted({r["level"] for r in self.runs})
        self.starts = sorted({r.get("start", "fresh") for r in self.runs})
        found = {r["model"] for r in self.runs}
        self.models = [m for m in MODEL_ORDER if m in found] + sorted(found - set(MODEL_ORDER))
        self.groups = defaultdict(list)
        for r in self.runs:
            self.groups[(r["level"], r["model"])].append(r)

    def group(self, level, model):
        return self.groups.get((level, model), [])

    def level_runs(self, level):
        return [r for r in self.runs if r["level"] == level]

    def lengths(self, level):
        return [r["levelLength"] for r in self.level_runs(level) if r.get("levelLength")]


def all_levels(sweeps):
    return sorted({l for s in sweeps for l in s.levels})


def plotted_levels(sweeps):
    """The levels that get plots of their own: a plot per level stays readable for a dozen of them."""
    return all_levels(sweeps)[:PLOTTED_LEVELS]


def plot_text(text):
    """Text for a plot's labels: matplotlib reads a pair of $ as mathematics."""
    return str(text).replace("$", r"\$")


def all_models(sweeps):
    """The named models in their usual order, then any others by name."""
    found = {m for s in sweeps for m in s.models}
    return [m for m in MODEL_ORDER if m in found] + sorted(found - set(MODEL_ORDER))


def each_group(sweeps):
    """(first cells of the row, runs) for every level, model and sweep that has runs, in table order."""
    for l in all_levels(sweeps):
        for m in all_models(sweeps):
            for s in sweeps:
                runs = s.group(l, m)
                if runs:
                    yield [l, m] + ([s.name] if len(sweeps) > 1 else []), runs



# ---- Numbers --------------------------------------------------------------------------------------------


def win_rate(runs):
    return 100.0 * sum(r["outcome"] == "win" for r in runs) / len(runs) if runs else None


def tier_counts(runs):
    counts = Counter()
    for r in runs:
        if r["outcome"] == "win":
            counts[r.get("tier", 0)] += 1
        else:
            counts[r["outcome"]] += 1
    return counts


def mean_tier(runs):
    tiers = [r.get("tier", 0) for r in runs if r["outcome"] == "win"]
    return statistics.fmean(tiers) if tiers else None


def cause_counts(runs):
    return Counter(r.get("cause") or "other" for r in runs if r["outcome"] == "lose")


def percentile(values, q):
    """The q-th percentile (0 to 100) of values, interpolated between the nearest ranks."""
    values = sorted(values)
    if not values:
        return None
    pos = (len(values) - 1) * q / 100.0
    low = int(pos)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (pos - low)


def dynamite_profile(runs):
    """Per sample distance: (distance, median, 10th and 90th percentile) over the runs that got that far."""
    columns = defaultdict(list)
    step = None
    for r in runs:
        samples = r.get("dynamiteByDistance") or {}
        step = samples.get("step", step)
        for i, count in enumerate(samples.get("counts", [])):
            columns[i].append(count)
    if step is None:
        return []
    return [
        (i * step, statistics.median(columns[i]), percentile(columns[i], 10), percentile(columns[i], 90))
        for i in sorted(columns)
    ]


def fmt_pct(value):
    return "–" if value is None else f"{value:.1f} %"


def fmt_delta(old, new, unit=" pts"):
    if old is None or new is None:
        return "–"
    d = new - old
    return f"{d:+.1f}{unit}" if abs(d) >= 0.05 else "±0"


# ---- Plots ----------------------------------------------------------------------------------------------


def figure_html(fig, alt, plot_id):
    buffer = io.BytesIO()
    fig.savefig(buffer, format="png", dpi=90, bbox_inches="tight")
    plt.close(fig)
    data = base64.b64encode(buffer.getvalue()).decode("ascii")
    return f'<img id="{plot_id}" class="plot" alt="{html.escape(alt)}" src="data:image/png;base64,{data}">'


def level_axes(count, height=3.0):
    fig, axes = plt.subplots(1, count, figsize=(max(4.0, 3.6 * count), height), squeeze=False, layout="constrained")
    return fig, axes[0]


def draw_lengths(ax, sweep, level, colour="#444444", style="-"):
    """The level's drawn lengths: the shortest and longest as a shaded band, the median as a line."""
    lengths = sweep.lengths(level)
    if not lengths:
        return
    ax.axvspan(min(lengths), max(lengths), color=colour, alpha=0.08)
    ax.axvline(statistics.median(lengths), color=colour, linestyle=style, linewidth=1,
               label="median level length" + (f" ({sweep.name})" if sweep.name in ("old", "new") else ""))


def plot_win_rates(sweeps):
    fig, ax = plt.subplots(figsize=(8.5, 3.2), layout="constrained")
    levels = plotted_levels(sweeps)
    models = all_models(sweeps)
    bars = [(s, m) for m in models for s in sweeps]
    width = 0.8 / max(1, len(bars))
    for i, (s, m) in enumerate(bars):
        xs = [l - 0.4 + width * (i + 0.5) for l in levels]
        ys = [win_rate(s.group(l, m)) or 0.0 for l in levels]
        label = plot_text(m if len(sweeps) == 1 else f"{m} ({s.name})")
        older = len(sweeps) > 1 and s is sweeps[0]
        ax.bar(xs, ys, width, label=label, color=f"C{models.index(m)}", hatch="//" if older else None,
               alpha=0.45 if older else 1.0)
    ax.set_xticks(levels, [f"level {l}" for l in levels])
    ax.set_ylabel("runs won (%)")
    ax.set_ylim(0, 105)
    ax.legend(fontsize=7, loc="center left", bbox_to_anchor=(1.0, 0.5))
    ax.set_title("Win rate per level and model")
    return figure_html(fig, "win rate per level and model", "plot-win-rate")


def plot_tiers(sweeps):
    levels = plotted_levels(sweeps)
    fig, axes = level_axes(len(levels), 3.2)
    segments = ["lose", "timeout"] + TIERS
    colours = ["#d62728", "#ff9896"] + [plt.cm.viridis(0.15 + 0.18 * i) for i in range(5)]
    for ax, level in zip(axes, levels):
        rows = [(s, m) for m in all_models(sweeps) for s in sweeps if s.group(level, m)]
        for y, (s, m) in enumerate(rows):
            runs = s.group(level, m)
            counts = tier_counts(runs)
            left = 0.0
            for seg, colour in zip(segments, colours):
                share = 100.0 * counts.get(seg, 0) / len(runs)
                label = (f"tier {seg}" if isinstance(seg, int) else seg) if y == 0 else None
                ax.barh(y, share, left=left, color=colour, label=label)
                left += share
        ax.set_yticks(range(len(rows)), [plot_text(m if len(sweeps) == 1 else f"{m}\n{s.name}") for s, m in rows],
                      fontsize=7)
        ax.invert_yaxis()
        ax.set_xlim(0, 100)
        ax.set_xlabel("share of runs (%)")
        ax.set_title(f"level {level}")
    axes[-1].legend(fontsize=7, loc="center left", bbox_to_anchor=(1.0, 0.5))
    fig.suptitle("How runs end: lost, or the tier the finale reached")
    return figure_html(fig, "distribution of tiers per level", "plot-tiers")


def plot_places(sweeps, title, plot_id, positions, counted="runs"):
    """Stacked histograms over distance, per level, of `positions(run)` = [(kind, x), …], per 100 runs so
    that sweeps of different sizes compare."""
    levels = plotted_levels(sweeps)
    fig, axes = level_axes(len(levels), 3.0)
    for ax, level in zip(axes, levels):
        longest = max([max(s.lengths(level), default=0) for s in sweeps] + [10.0])
        # Bins of 5 units, wider for a level so long that they would be too many to draw.
        width = 5.0
        while longest / width > 400:
            width *= 2
        bins = [i * width for i in range(int(longest // width) + 3)]
        for index, s in enumerate(sweeps):
            runs = s.level_runs(level)
            by_kind = defaultdict(list)
            for r in runs:
                for kind, x in positions(r):
                    by_kind[kind].append(x)
            kinds = [k for k in CAUSES if by_kind.get(k)]
            if not kinds:
                continue
            per_run = 100.0 / len(runs)
            if index == len(sweeps) - 1:
                ax.hist([by_kind[k] for k in kinds], bins=bins, stacked=True,
                        weights=[[per_run] * len(by_kind[k]) for k in kinds],
                        color=[CAUSE_COLOURS[k] for k in kinds], label=[CAUSE_LABELS[k] for k in kinds])
            else:
                xs = [x for k in kinds for x in by_kind[k]]
                ax.hist(xs, bins=bins, weights=[per_run] * len(xs), histtype="step", color="black",
                        linestyle="--", label=f"{s.name}, all")
        for index, s in enumerate(sweeps):
            draw_lengths(ax, s, level, style="-" if index == len(sweeps) - 1 else "--")
        ax.set_xlabel("distance along the track")
        ax.set_title(f"level {level}")
        ax.set_ylabel(f"{counted} per 100 runs")
    found = {}
    for ax in axes:
        for h, lab in zip(*ax.get_legend_handles_labels()):
            found.setdefault(lab, h)
    # Causes in their usual order, then the length lines and outlines.
    order = [CAUSE_LABELS[c] for c in CAUSES]
    labels = sorted(found, key=lambda lab: (order.index(lab) if lab in order else len(order), lab))
    handles = [found[lab] for lab in labels]
    if handles:
        axes[-1].legend(handles, labels, fontsize=7, loc="center left", bbox_to_anchor=(1.0, 0.5))
    fig.suptitle(title)
    return figure_html(fig, title, plot_id)


def plot_dynamite(sweeps):
    levels = plotted_levels(sweeps)
    fig, axes = level_axes(len(levels), 3.2)
    for ax, level in zip(axes, levels):
        for index, s in enumerate(sweeps):
            newest = index == len(sweeps) - 1
            for m in s.models:
                profile = dynamite_profile(s.group(level, m))
                if not profile:
                    continue
                xs = [p[0] for p in profile]
                colour = f"C{MODEL_ORDER.index(m) if m in MODEL_ORDER else 5}"
                label = plot_text(m if len(sweeps) == 1 else f"{m} ({s.name})")
                ax.plot(xs, [p[1] for p in profile], color=colour, linestyle="-" if newest else "--", label=label)
                if newest:
                    ax.fill_between(xs, [p[2] for p in profile], [p[3] for p in profile], color=colour, alpha=0.15)
            draw_lengths(ax, s, level, style="-" if newest else "--")
        ax.set_xlabel("distance along the track")
        ax.set_ylabel("dynamite")
        ax.set_title(f"level {level}")
    axes[-1].legend(fontsize=7, loc="center left", bbox_to_anchor=(1.0, 0.5))
    fig.suptitle("Dynamite over the distance run: median, 10th to 90th percentile shaded")
    return figure_html(fig, "dynamite over distance per level", "plot-dynamite")


# ---- Tables ---------------------------------------------------------------------------------------------


def table(table_id, caption, header, rows):
    out = [f'<table id="{table_id}"><caption>{html.escape(caption)}</caption><tr>']
    out += [f"<th>{html.escape(str(h))}</th>" for h in header]
    out.append("</tr>")
    for row in rows:
        out.append("<tr>" + "".join(f"<td>{html.escape(str(c))}</td>" for c in row) + "</tr>")
    out.append("</table>")
    return "".join(out)


def win_table(sweeps):
    models = all_models(sweeps)
    levels = all_levels(sweeps)
    if len(sweeps) == 1:
        s = sweeps[0]
        header = ["level"] + models
        rows = []
        for l in levels:
            row = [l]
            for m in models:
                runs = s.group(l, m)
                wins = sum(r["outcome"] == "win" for r in runs)
                row.append(f"{fmt_pct(win_rate(runs))} ({wins}/{len(runs)})" if runs else "–")
            rows.append(row)
        return table("table-win-rate", "Win rate per level and model", header, rows)
    old, new = sweeps
    header = ["level"] + [f"{m} {n}" for m in models for n in (old.name, new.name, "change")]
    rows = []
    for l in levels:
        row = [l]
        for m in models:
            a, b = win_rate(old.group(l, m)), win_rate(new.group(l, m))
            row += [fmt_pct(a), fmt_pct(b), fmt_delta(a, b)]
        rows.append(row)
    return table("table-win-rate", "Win rate per level and model", header, rows)


def tier_table(sweeps):
    header = ["level", "model"] + (["sweep"] if len(sweeps) > 1 else []) + [
        "runs", "lost", "timeout"] + [f"tier {t}" for t in TIERS] + ["mean tier", "median dynamite at the finish"]
    rows = []
    for first, runs in each_group(sweeps):
        counts = tier_counts(runs)
        wins = [r["dynamite"] for r in runs if r["outcome"] == "win" and "dynamite" in r]
        mt = mean_tier(runs)
        rows.append(first + [len(runs), counts.get("lose", 0), counts.get("timeout", 0)] + [
            f"{100.0 * counts.get(t, 0) / len(runs):.0f} %" for t in TIERS] + [
            "–" if mt is None else f"{mt:.2f}", f"{statistics.median(wins):.0f}" if wins else "–"])
    return table("table-tiers", "Distribution of tiers per level (share of all runs)", header, rows)


def cause_table(sweeps):
    header = ["level", "model"] + (["sweep"] if len(sweeps) > 1 else []) + ["losses"] + [
        CAUSE_LABELS[c] for c in CAUSES] + ["median place of loss"]
    rows = []
    for first, runs in each_group(sweeps):
        counts = cause_counts(runs)
        places = [r["lossAt"] for r in runs if r["outcome"] == "lose" and r.get("lossAt") is not None]
        rows.append(first + [sum(counts.values())] + [counts.get(c, 0) for c in CAUSES] + [
            f"{statistics.median(places):.0f}" if places else "–"])
    return table("table-causes", "What runs are lost to", header, rows)


def length_table(sweeps):
    header = ["level"] + (["sweep"] if len(sweeps) > 1 else []) + [
        "runs", "shortest", "median length", "longest", "median frames of a win"]
    rows = []
    for l in all_levels(sweeps):
        for s in sweeps:
            lengths = s.lengths(l)
            if not lengths:
                continue
            frames = [r["frames"] for r in s.level_runs(l) if r["outcome"] == "win" and "frames" in r]
            rows.append([l] + ([s.name] if len(sweeps) > 1 else []) + [
                len(s.level_runs(l)), f"{min(lengths):.0f}", f"{statistics.median(lengths):.0f}",
                f"{max(lengths):.0f}", f"{statistics.median(frames):.0f}" if frames else "–"])
    return table("table-lengths", "Level length drawn", header, rows)


def error_list(sweeps):
    errors = [(s.name, r) for s in sweeps for r in s.errors]
    if not errors:
        return ""
    rows = [[name, r["level"], r["seed"], r["model"], r.get("error", "")] for name, r in errors[:50]]
    note = f" (the first 50 of {len(errors)})" if len(errors) > 50 else ""
    return table("table-errors", f"Runs that could not be played{note}", ["sweep", "level", "seed", "model", "why"], rows)


# ---- Page -----------------------------------------------------------------------------------------------

STYLE = """
body { font-family: sans-serif; margin: 1.5em; color: #222; max-width: 1500px; }
h1 { font-size: 1.5em; } h2 { font-size: 1.15em; margin-top: 1.6em; border-bottom: 1px solid #ccc; }
table { border-collapse: collapse; margin: 0.6em 0 1em; font-size: 0.85em; }
caption { text-align: left; font-weight: bold; padding-bottom: 0.3em; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.6em; text-align: right; }
th { background: #f0f0f0; }
.plot { display: block; max-width: 100%; margin: 0.5em 0; }
.note { color: #555; font-size: 0.85em; }
.warning { color: #8a4b00; }
"""


def notes(sweeps):
    """What the page leaves out or reads differently from the results, each said once, above the tables."""
    out = []
    levels = all_levels(sweeps)
    if not levels:
        out.append("No run of these results was played, so there is nothing to plot: the runs that could not "
                   "be played are listed at the end, with why.")
    elif len(levels) > PLOTTED_LEVELS:
        out.append(f"The plots show the first {PLOTTED_LEVELS} of {len(levels)} levels; the tables show them all.")
    for s in sweeps:
        if s.unknown_causes:
            named = ", ".join(f"{c} ({n})" for c, n in sorted(s.unknown_causes.items(), key=lambda x: str(x[0])))
            out.append(f"{s.name}: losses to causes this report does not know are counted as other: {named}.")
        if s.skipped.count:
            out.append(f"{s.name}: {s.skipped.count} line(s) that are not runs were left out; they are listed "
                       "at the end.")
    return "".join(f'<p class="note warning">{html.escape(n)}</p>' for n in out)


def skipped_list(sweeps):
    rows = [[line] for s in sweeps for line in s.skipped.lines[:200]]
    if not rows:
        return ""
    count = sum(s.skipped.count for s in sweeps)
    note = f" (the first {len(rows)} of {count})" if count > len(rows) else ""
    return table("table-skipped", f"Lines left out{note}", ["file:line: why"], rows)


def render(sweeps):
    title = "Fusebolt balance report" + (f": {sweeps[0].name} against {sweeps[1].name}" if len(sweeps) > 1 else "")
    summary = "; ".join(
        f"{s.name}: {len(s.runs)} runs, levels {', '.join(map(str, s.levels)) or 'none'}, "
        f"models {', '.join(s.models) or 'none'}"
        + (f", each level played {' and '.join('as a fresh install' if x == 'fresh' else x for x in s.starts)}"
           if s.starts else "")
        + (f", {len(s.errors)} not played" if s.errors else "") for s in sweeps)
    head = [
        "<!DOCTYPE html>",
        '<html lang="en"><head><meta charset="utf-8">',
        f"<title>{html.escape(title)}</title><style>{STYLE}</style></head><body>",
        f"<h1>{html.escape(title)}</h1>",
        f'<p class="note">{html.escape(summary)}</p>',
        notes(sweeps),
    ]
    tail = [error_list(sweeps), skipped_list(sweeps), "</body></html>"]
    if not all_levels(sweeps):
        return "\n".join(p for p in head + tail if p)
    loss_places = plot_places(
        sweeps, "Where runs are lost, by cause", "plot-loss-places",
        lambda r: [(r.get("cause") or "other", r["lossAt"])] if r["outcome"] == "lose" and r.get("lossAt") is not None else [])
    hit_places = plot_places(
        sweeps, "Where hazards hit (every hit, fatal or not)", "plot-hit-places",
        lambda r: [(h["kind"], h["x"]) for h in r.get("hits", []) if h.get("kind") in HIT_KINDS], counted="hits")
    body = [
        '<h2 id="win-rate">Win rate</h2>', win_table(sweeps), plot_win_rates(sweeps),
        '<h2 id="tiers">Tiers</h2>', tier_table(sweeps), plot_tiers(sweeps),
        '<h2 id="losses">Losses</h2>', cause_table(sweeps), loss_places, hit_places,
        '<h2 id="dynamite">Dynamite over distance</h2>', plot_dynamite(sweeps),
        '<h2 id="lengths">Level length</h2>', length_table(sweeps),
        '<p class="note">Distances are along the track from the start; the grey band in each plot spans the '
        "shortest to the longest level drawn, the line marks the median length.</p>",
    ]
    return "\n".join(p for p in head + body + tail if p)


EXIT_CODES = """exit codes:
  0  the page is written (runs that could not be played, and with --skip-bad the lines that are not runs,
     are listed on it)
  2  a results file cannot be read or has lines that are not runs (each named by file and line), or the page
     cannot be written; no page is written
  3  matplotlib is missing
  130  interrupted"""


def same_file(a, b):
    try:
        return os.path.samefile(a, b)
    except (OSError, ValueError):
        return False


def main(argv=None):
    parser = argparse.ArgumentParser(description="Tables and plots of a fusebolt-sweep results file.",
                                     epilog=EXIT_CODES, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("results", nargs="?", help="the results of one sweep (JSON lines)")
    parser.add_argument("--compare", nargs=2, metavar=("OLD", "NEW"), help="two sweeps side by side")
    parser.add_argument("--out", help="the page to write (default: the results file with .html)")
    parser.add_argument("--skip-bad", action="store_true",
                        help="leave out lines that are not runs (a cut last line, a damaged line) and list them on "
                        "the page, instead of stopping")
    args = parser.parse_args(argv)
    if bool(args.results) == bool(args.compare):
        parser.error("give either RESULTS or --compare OLD NEW")
    if plt is None:
        print("balance_report: needs matplotlib (Debian: apt-get install python3-matplotlib, or "
              "tools/install-deps.sh tools)", file=sys.stderr)
        return 3
    paths = args.compare or [args.results]
    out = args.out or (paths[-1].rsplit(".", 1)[0] if "." in paths[-1] else paths[-1]) + ".html"
    for p in paths:
        if same_file(p, out):
            print(f"balance_report: the page {out} would replace the results {p}: name another with --out",
                  file=sys.stderr)
            return 2
    sweeps = []
    try:
        for p in paths:
            skipped = Skipped() if args.skip_bad else None
            runs = read_results(p, skipped)
            sweeps.append(Sweep(p, runs, skipped))
    except ResultsError as e:
        print(f"balance_report: {e}", file=sys.stderr)
        return 2
    if len(sweeps) == 2:
        sweeps[0].name, sweeps[1].name = "old", "new"
    for s, p in zip(sweeps, paths):
        if s.skipped.count:
            print(f"balance_report: {p}: left out {s.skipped.count} line(s) that are not runs, the first "
                  f"{s.skipped.lines[0]}", file=sys.stderr)
        if not s.runs:
            print(f"balance_report: {p}: no run was played ({len(s.errors)} could not be)", file=sys.stderr)
    page = render(sweeps)
    try:
        with open(out, "w", encoding="utf-8") as f:
            f.write(page)
    except OSError as e:
        print(f"balance_report: cannot write {out}: {e.strerror or e}", file=sys.stderr)
        return 2
    print(f"balance_report: wrote {out}")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except KeyboardInterrupt:
        print("balance_report: interrupted; no page was written", file=sys.stderr)
        sys.exit(130)
