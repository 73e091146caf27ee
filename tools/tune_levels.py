#!/usr/bin/python3
"""Tunes the levels towards the level designer's targets: win rates per level and player model, a spread of
tiers among the wins, a door price that rises level by level. It moves only the values tools/tune_levels.json
lets it move (door prices, the operands of the gates a level fixes, the spacing of rows of sticks), within
the bounds given there and those the gates' rules allow, and measures every variant with a balance sweep,
on a Dask cluster (tools/cluster_sweep.py: a local one, or --scheduler tcp://HOST:PORT).

    tools/tune_levels.py --out tune-out                   # a local cluster on this machine
    tools/tune_levels.py --out tune-out --minutes 30      # stops after 30 minutes; run it again to go on
    tools/tune_levels.py --scheduler tcp://HOST:8786 --work-dir /shared/tune --out tune-out

Each level is searched on its own (a level's runs do not depend on the others' values), in build order, by
SciPy's differential evolution over whole numbers; with rising door prices a level's price starts above the
one chosen for the level before it. The measure is the same seeds every time, so two variants are compared on
the same runs. Every measured variant goes into the state file (OUT/state.json) as soon as it is measured: a
stopped run (Ctrl-C, --minutes) picks up where it was when started again with the same setup, replaying what
it already measured instantly.

It changes nothing in content/ or tools/content/. It writes, in OUT:
  levels.patch   the best variant as a change to tools/content/levels.py (git apply OUT/levels.patch, then
                 python3 tools/content/make_content.py)
  before.jsonl, after.jsonl, compare.html   a sweep of every model before and after, and the balance report
                 of the two side by side (tools/balance_report.py --compare)
  report.md      the targets, what the levels reach before and after, and the values moved

Exit codes: 0 done, 1 a file cannot be used or a sweep failed, 2 a mistake on the command line or in the
setup file, 3 stopped at --minutes (run again to go on), 130 Ctrl-C (run again to go on).
Needs Debian's python3-scipy and python3-distributed (tools/install-deps.sh tools).
"""

import argparse
import ast
import difflib
import hashlib
import importlib.util
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep tools/ free of caches when cluster_sweep is loaded

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SOURCE_NAME = "tools/content/levels.py"
STATE_FORMAT = 1
GATE_MINIMUM = {"plus": 0, "munis": 0, "devide": 1, "multiplay": 0}  # what the gates' rules allow


class Refused(Exception):
    """A problem that ends the run with one line; code is the exit code."""

    def __init__(self, text, code=1):
        super().__init__(text)
        self.code = code


class Stop(Exception):
    """The run stops here and can be resumed."""


def load_cluster_sweep():
    spec = importlib.util.spec_from_file_location("cluster_sweep", os.path.join(HERE, "cluster_sweep.py"))
    module = importlib.util.module_from_spec(spec)
    sys.modules["cluster_sweep"] = module
    spec.loader.exec_module(module)
    # The workers get the shard task with its code, as they do from cluster_sweep itself.
    import cloudpickle

    cloudpickle.register_pickle_by_value(module)
    return module


def duration(seconds):
    s = int(seconds + 0.5)
    if s >= 3600:
        return f"{s // 3600} h {s % 3600 // 60:02} min"
    return f"{s // 60} min {s % 60:02} s" if s >= 60 else f"{s} s"


def say(text):
    print(f"tune: {text}", file=sys.stderr, flush=True)


# ---- The setup file --------------------------------------------------------------------------------------

def load_setup(path):
    """The targets and moves, checked; a mistake is named by the file and the key (exit 2)."""
    try:
        with open(path, encoding="utf-8") as f:
            setup = json.load(f)
    except OSError as error:
        raise Refused(f"{path}: cannot read it: {error.strerror}") from None
    except json.JSONDecodeError as error:
        raise Refused(f"{path}: line {error.lineno}, column {error.colno}: {error.msg}", 2) from None

    def bad(key, wanted):
        raise Refused(f"{path}: {key}: {wanted}", 2)

    def number(value, key, low=None, whole=False):
        if isinstance(value, bool) or not isinstance(value, (int, float)) or (whole and not isinstance(value, int)):
            bad(key, "a whole number" if whole else "a number")
        if low is not None and value < low:
            bad(key, f"at least {low}")
        return value

    def bounds(value, key, low, whole=True):
        if not isinstance(value, dict) or "min" not in value or "max" not in value:
            bad(key, "an object with min and max")
        number(value["min"], key + ".min", low, whole)
        number(value["max"], key + ".max", low, whole)
        if value["max"] < value["min"]:
            bad(key, "max below min")
        return value

    if not isinstance(setup, dict):
        bad("the file", "a JSON object")
    levels = setup.get("levels")
    if not isinstance(levels, list) or not levels or len(set(map(str, levels))) != len(levels):
        bad("levels", "a list of build indices, each once")
    for i, level in enumerate(levels):
        number(level, f"levels[{i}]", 0, True)
    number(setup.get("seeds"), "seeds", 1, True)
    number(setup.get("firstSeed", 1), "firstSeed", 0, True)
    win = setup.get("winRate")
    if not isinstance(win, dict) or not win:
        bad("winRate", "an object of player models, each a list of win rates per level")
    for model, rates in win.items():
        if not isinstance(rates, list) or len(rates) <= max(levels):
            bad(f"winRate.{model}", f"a list of at least {max(levels) + 1} win rates (one per build index)")
        for i, rate in enumerate(rates):
            if number(rate, f"winRate.{model}[{i}]", 0) > 1:
                bad(f"winRate.{model}[{i}]", "a share from 0 to 1")
    spread = setup.get("tierSpread")
    if spread is not None:
        if not isinstance(spread, dict) or not isinstance(spread.get("model"), str):
            bad("tierSpread", "an object with a model and atLeast")
        number(spread.get("atLeast"), "tierSpread.atLeast", 0)
    if not isinstance(setup.get("doorPriceRises", False), bool):
        bad("doorPriceRises", "true or false")
    moves = setup.get("moves")
    if not isinstance(moves, dict):
        bad("moves", "an object")
    if "doorPrice" in moves:
        bounds(moves["doorPrice"], "moves.doorPrice", 0)
    for operation, limits in moves.get("gateOperand", {}).items():
        if operation not in GATE_MINIMUM:
            bad(f"moves.gateOperand.{operation}", "one of " + ", ".join(GATE_MINIMUM))
        # A divide gate's operand is 1 or more; no gate's fixed operand is negative.
        bounds(limits, f"moves.gateOperand.{operation}", GATE_MINIMUM[operation])
    if "pickupSpacing" in moves:
        spacing = bounds(moves["pickupSpacing"], "moves.pickupSpacing", 0.1, whole=False)
        number(spacing.get("step", 0.05), "moves.pickupSpacing.step", 0.01)
    search = setup.get("search", {})
    number(search.get("trialsPerLevel", 40), "search.trialsPerLevel", 1, True)
    number(search.get("seed", 1), "search.seed", 0, True)
    return setup


# ---- The values in the level source ----------------------------------------------------------------------

class Move:
    """One value of the source that may move: its place in the text, its value now and its range. Values
    are whole numbers in the search: a spacing is counted in steps from its minimum."""

    def __init__(self, name, kind, place, now, low, high, step=None, origin=None, insert=False):
        self.name, self.kind, self.place, self.now = name, kind, place, now
        self.low, self.high, self.step, self.origin, self.insert = low, high, step, origin, insert

    def to_value(self, i):
        i = int(round(i))
        if self.step is None:
            return i
        return round(self.origin + i * self.step, 4)

    def to_index(self, value):
        if self.step is None:
            return int(value)
        return int(round((value - self.origin) / self.step))

    def text(self, value):
        return repr(value) if self.step is not None else str(value)


def gate_operations(content_source):
    """Each gate template's operation, from the templates' own table."""
    with open(os.path.join(content_source, "templates.py"), encoding="utf-8") as f:
        tree = ast.parse(f.read())
    for node in tree.body:
        if isinstance(node, ast.Assign) and any(getattr(t, "id", None) == "GATES" for t in node.targets):
            return {k: v[0] for k, v in ast.literal_eval(node.value).items()}
    raise Refused(f"{content_source}/templates.py: no GATES table")


def level_functions(tree):
    """Build index -> the function that makes that level, from the LEVELS list."""
    for node in tree.body:
        if isinstance(node, ast.Assign) and any(getattr(t, "id", None) == "LEVELS" for t in node.targets):
            return {i: entry.elts[0].id for i, entry in enumerate(node.value.elts)}
    raise Refused(f"{SOURCE_NAME}: no LEVELS list")


def default_spacing(tree):
    for node in ast.walk(tree):
        if isinstance(node, ast.FunctionDef) and node.name == "sticks":
            names = [a.arg for a in node.args.args]
            defaults = dict(zip(names[len(names) - len(node.args.defaults):], node.args.defaults))
            return ast.literal_eval(defaults["spacing"])
    raise Refused(f"{SOURCE_NAME}: no Track.sticks with a default spacing")


def find_moves(source, level, setup, operations):
    """The values of this level's function that the setup lets move, in source order."""
    tree = ast.parse(source)
    functions = level_functions(tree)
    if level not in functions:
        raise Refused(f"{SOURCE_NAME}: no level with build index {level}", 2)
    function = next(n for n in tree.body if isinstance(n, ast.FunctionDef) and n.name == functions[level])
    moves_setup = setup["moves"]
    spacing_default = default_spacing(tree)
    found = []

    def place(node):
        return (node.lineno, node.col_offset, node.end_lineno, node.end_col_offset)

    for node in ast.walk(function):
        if not isinstance(node, ast.Call):
            continue
        name = node.func.id if isinstance(node.func, ast.Name) else getattr(node.func, "attr", None)
        if name == "Track" and "doorPrice" in moves_setup:
            for keyword in node.keywords:
                if keyword.arg == "throw" and isinstance(keyword.value, ast.Constant):
                    limits = moves_setup["doorPrice"]
                    found.append(Move(f"level {level} door price", "doorPrice", place(keyword.value),
                                      keyword.value.value, limits["min"], limits["max"]))
        elif name == "gates" and len(node.args) == 3 and isinstance(node.args[0], ast.Constant):
            x = node.args[0].value
            for side, arg in (("left", node.args[1]), ("right", node.args[2])):
                if not (isinstance(arg, ast.Tuple) and len(arg.elts) == 2
                        and all(isinstance(e, ast.Constant) for e in arg.elts)):
                    continue
                template, operand = arg.elts[0].value, arg.elts[1]
                operation = operations.get(template)
                limits = moves_setup.get("gateOperand", {}).get(operation)
                if limits:
                    found.append(Move(f"level {level} gate at {x:g} ({side}, {template})", "gateOperand",
                                      place(operand), operand.value, limits["min"], limits["max"]))
        elif name == "sticks" and "pickupSpacing" in moves_setup and len(node.args) >= 3:
            count = node.args[2]
            if not isinstance(count, ast.Constant) or count.value < 2 or not isinstance(node.args[0], ast.Constant):
                continue  # a single stick has no spacing
            limits = moves_setup["pickupSpacing"]
            step = limits.get("step", 0.05)
            spacing = next((k.value for k in node.keywords if k.arg == "spacing"),
                           node.args[3] if len(node.args) > 3 else None)
            z = ast.unparse(node.args[1])
            name = f"level {level} sticks at {node.args[0].value:g}, z {z} (spacing)"
            if spacing is None:
                # Not written: the call gets a spacing keyword before its closing bracket.
                end = (node.end_lineno, node.end_col_offset - 1, node.end_lineno, node.end_col_offset - 1)
                found.append(Move(name, "pickupSpacing", end, spacing_default, 0,
                                  int(round((limits["max"] - limits["min"]) / step)), step, limits["min"], True))
            elif isinstance(spacing, ast.Constant):
                found.append(Move(name, "pickupSpacing", place(spacing), spacing.value, 0,
                                  int(round((limits["max"] - limits["min"]) / step)), step, limits["min"]))
    found.sort(key=lambda m: m.place)
    return found


def render(source, changes):
    """The source with each (move, value) written in place of the move's value."""
    lines = source.splitlines(keepends=True)
    for move, value in sorted(changes, key=lambda c: c[0].place, reverse=True):
        if value == move.now:
            continue
        line, col, end_line, end_col = move.place
        assert line == end_line, move.name
        text = lines[line - 1]
        # Offsets are in UTF-8 bytes.
        raw = text.encode("utf-8")
        new = f", spacing={move.text(value)}" if move.insert else move.text(value)
        lines[line - 1] = (raw[:col] + new.encode() + raw[end_col:]).decode("utf-8")
    return "".join(lines)


# ---- Measuring a variant ---------------------------------------------------------------------------------

class Bench:
    """Makes a variant's content and sweeps it on the cluster."""

    def __init__(self, args, cluster_sweep, client, program, work):
        self.args, self.cs, self.client, self.program, self.work = args, cluster_sweep, client, program, work
        self.runs = 0
        self.sweep_seconds = 0.0

    def make_content(self, source, folder):
        """A content folder for this levels.py: the game's own content with the generators' output over it."""
        generators = os.path.join(folder, "generators")
        content = os.path.join(folder, "content")
        shutil.copytree(self.args.content_source, generators,
                        ignore=shutil.ignore_patterns("__pycache__", "*.pyc"))
        with open(os.path.join(generators, "levels.py"), "w", encoding="utf-8") as f:
            f.write(source)
        shutil.copytree(self.args.content_base, content)
        made = subprocess.run([sys.executable, os.path.join(generators, "make_content.py"), "--out", content],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if made.returncode != 0:
            raise Refused("make_content.py failed on a variant: " + made.stderr.decode(errors="replace").strip())
        return content

    def sweep(self, source, levels, models, seeds, out=None):
        """The lines of a sweep of these levels and models on a variant (bytes)."""
        folder = tempfile.mkdtemp(prefix="variant-", dir=self.work)
        try:
            content = self.make_content(source, folder)
            _, mine, problem = self.cs.worker_version(self.program, content)
            if problem:
                raise Refused(problem)
            sweep_args = ["--levels", ",".join(map(str, levels)), "--seeds", str(seeds), "--first-seed",
                          str(self.args.first_seed), "--models", ",".join(models), "--jobs", "1"]
            total = len(levels) * len(models) * seeds
            threads = sum(self.client.nthreads().values()) or 1
            shards = max(1, min(total, 2 * threads))
            parts = {}
            start = time.monotonic()
            try:
                failed = self.cs.play_shards(self.client, self.program, content, mine, sweep_args, total, shards,
                                             parts.__setitem__)
            except self.cs.Refused as error:
                raise Refused(str(error)) from None
            self.sweep_seconds += time.monotonic() - start
            self.runs += total
            if failed:
                say(f"{failed} run(s) of a variant could not be played or ran out of time; they count as losses")
            lines = b"".join(parts[k] for k in sorted(parts))
            if out:
                with open(out + ".partial", "wb") as f:
                    f.write(lines)
                os.replace(out + ".partial", out)
            return lines
        finally:
            shutil.rmtree(folder, ignore_errors=True)


def figures_of(lines, level, models):
    """Per model: runs, wins and the tiers of the wins, for one level."""
    out = {m: {"runs": 0, "wins": 0, "tiers": []} for m in models}
    for raw in lines.splitlines():
        run = json.loads(raw)
        if run.get("level") != level or run.get("model") not in out:
            continue
        f = out[run["model"]]
        f["runs"] += 1
        if run.get("outcome") == "win":
            f["wins"] += 1
            f["tiers"].append(run.get("tier", 0))
    return {m: {"runs": f["runs"], "winRate": f["wins"] / max(f["runs"], 1),
                "tierSpread": statistics.pstdev(f["tiers"]) if len(f["tiers"]) > 1 else 0.0}
            for m, f in out.items()}


def score_of(figures, level, setup):
    """How far a level is from its targets: the squared misses of the win rates in percentage points, and
    of the tier spread in tenths of a tier below its floor."""
    total = 0.0
    for model, rates in setup["winRate"].items():
        total += (100 * (figures[model]["winRate"] - rates[level])) ** 2
    spread = setup.get("tierSpread")
    if spread:
        total += (10 * max(0.0, spread["atLeast"] - figures[spread["model"]]["tierSpread"])) ** 2
    return total


def describe(figures, setup):
    parts = [f"{m} {100 * figures[m]['winRate']:.1f}%" for m in setup["winRate"]]
    spread = setup.get("tierSpread")
    if spread:
        parts.append(f"{spread['model']} tier spread {figures[spread['model']]['tierSpread']:.2f}")
    return ", ".join(parts)


# ---- The state file --------------------------------------------------------------------------------------

def write_json_atomically(path, value):
    temporary = path + ".partial"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, sort_keys=True)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporary, path)


def load_state(path, fingerprint, fresh):
    empty = {"format": STATE_FORMAT, "setup": fingerprint, "trials": {}, "levels": {}}
    if fresh or not os.path.exists(path):
        return empty
    try:
        with open(path, encoding="utf-8") as f:
            state = json.load(f)
    except (OSError, json.JSONDecodeError) as error:
        raise Refused(f"{path}: cannot be read as a tuning state ({error}); --fresh starts over") from None
    if not isinstance(state, dict) or state.get("format") != STATE_FORMAT or not isinstance(state.get("trials"), dict):
        raise Refused(f"{path}: not a tuning state of this tool; --fresh starts over")
    if state.get("setup") != fingerprint:
        raise Refused(f"{path}: was made with another setup, program or level source; --fresh starts over "
                      "(or give another --out)")
    state.setdefault("levels", {})
    return state


# ---- The search ------------------------------------------------------------------------------------------

class Tuner:
    def __init__(self, args, setup, source, bench, state, state_path):
        self.args, self.setup, self.source, self.bench = args, setup, source, bench
        self.state, self.state_path = state, state_path
        self.models = list(dict.fromkeys(list(setup["winRate"]) + (
            [setup["tierSpread"]["model"]] if setup.get("tierSpread") else [])))
        self.trials_per_level = args.trials or setup.get("search", {}).get("trialsPerLevel", 40)
        self.started = time.monotonic()
        self.new_trials = 0
        self.new_seconds = 0.0
        self.chosen = {}  # build index -> {move name: value}

    def measure(self, level, changes):
        key = f"{level}:" + json.dumps({m.name: v for m, v in changes}, sort_keys=True)
        if key in self.state["trials"]:
            return self.state["trials"][key], False
        if self.args.minutes and time.monotonic() - self.started > 60 * self.args.minutes:
            raise Stop(f"stopped at the {self.args.minutes:g} min limit")
        start = time.monotonic()
        variant = render(self.source, changes)
        lines = self.bench.sweep(variant, [level], self.models, self.setup["seeds"])
        figures = figures_of(lines, level, self.models)
        entry = {"figures": figures, "score": score_of(figures, level, self.setup)}
        self.state["trials"][key] = entry
        write_json_atomically(self.state_path, self.state)
        self.new_trials += 1
        self.new_seconds += time.monotonic() - start
        return entry, True

    def tune_level(self, level, moves, order, at):
        from scipy.optimize import differential_evolution

        bounds = []
        for m in moves:
            low, high = m.low, m.high
            if m.kind == "doorPrice" and self.setup.get("doorPriceRises"):
                before = self.price_before(level)
                if before is not None:
                    low = max(low, before + 1)
                # Room for each level after this one to rise again.
                high -= len([later for later in order[at + 1:] if later > level])
                if low > high:
                    raise Refused(f"level {level}: its door price must rise above {before}, but "
                                  f"moves.doorPrice.max is {high}", 2)
            bounds.append((low, high))
        x0 = [min(max(m.to_index(m.now), lo), hi) for m, (lo, hi) in zip(moves, bounds)]
        best = {"score": math.inf}
        seen = {}  # the variants this search has asked for: a repeat costs no trial

        def objective(x):
            values = [m.to_value(v) for m, v in zip(moves, x)]
            changes = list(zip(moves, values))
            key = tuple(values)
            if key in seen:
                return seen[key]
            if len(seen) >= self.trials_per_level:
                raise Stop("budget")
            entry, new = self.measure(level, changes)
            seen[key] = entry["score"]
            if entry["score"] < best["score"]:
                best.update(entry, values={m.name: v for m, v in changes}, trial=len(seen))
            mean = self.new_seconds / self.new_trials if self.new_trials else 0
            eta = f", {duration(mean * self.remaining(order, at, len(seen)))} left" if mean else ""
            say(f"level {level}: trial {len(seen)}/{self.trials_per_level}{'' if new else ' (measured before)'}: "
                f"{entry['score']:.1f}; best {best['score']:.1f} (trial {best['trial']}: "
                f"{describe(best['figures'], self.setup)}){eta}")
            return entry["score"]

        done = self.state["levels"].get(str(level))
        if done and done.get("trials", 0) >= self.trials_per_level:
            say(f"level {level}: tuned before: {done['score']:.1f} ({describe(done['figures'], self.setup)})")
            return done
        try:
            differential_evolution(objective, bounds, x0=x0, integrality=[True] * len(moves),
                                   seed=self.setup.get("search", {}).get("seed", 1), popsize=1, maxiter=1000,
                                   polish=False, init="latinhypercube", updating="immediate", tol=0.0)
        except Stop as stop:
            if str(stop) != "budget":
                raise
        done = {"values": best["values"], "score": best["score"], "figures": best["figures"],
                "trials": self.trials_per_level}
        self.state["levels"][str(level)] = done
        write_json_atomically(self.state_path, self.state)
        return done

    def remaining(self, order, at, used):
        """Trials still to come, at most: the rest of this level's and every untuned level's after it."""
        left = self.trials_per_level - used
        for level in order[at + 1:]:
            done = self.state["levels"].get(str(level), {})
            if done.get("trials", 0) < self.trials_per_level:
                left += self.trials_per_level
        return left

    def price_before(self, level):
        """The door price of the level before this one: as chosen, else as it stands in the source."""
        before = level - 1
        if before < 0:
            return None
        chosen = self.chosen.get(before, {})
        name = f"level {before} door price"
        if name in chosen:
            return chosen[name]
        for m in find_moves(self.source, before, self.setup, self.operations):
            if m.name == name:
                return m.now
        return None

    def run(self):
        self.operations = gate_operations(self.args.content_source)
        order = sorted(self.setup["levels"])
        all_changes = []
        for at, level in enumerate(order):
            moves = find_moves(self.source, level, self.setup, self.operations)
            if not moves:
                say(f"level {level}: nothing to move")
                continue
            done = self.tune_level(level, moves, order, at)
            self.chosen[level] = done["values"]
            all_changes += [(m, done["values"][m.name]) for m in moves]
        return all_changes


# ---- The outcome -----------------------------------------------------------------------------------------

def write_outcome(args, setup, source, changes, bench, tuner, out):
    variant = render(source, changes)
    patch = "".join(difflib.unified_diff(source.splitlines(keepends=True), variant.splitlines(keepends=True),
                                         f"a/{SOURCE_NAME}", f"b/{SOURCE_NAME}"))
    with open(os.path.join(out, "levels.patch"), "w", encoding="utf-8") as f:
        f.write(patch)
    levels = sorted(setup["levels"])
    models = ["perfect", "careful", "casual"]
    seeds = args.final_seeds or setup["seeds"]
    say(f"the sweeps before and after: {len(levels)} level(s) × {seeds} seeds × {len(models)} models each")
    before_path, after_path = os.path.join(out, "before.jsonl"), os.path.join(out, "after.jsonl")
    start_runs, start = bench.runs, time.monotonic()
    before = bench.sweep(source, levels, models, seeds, before_path)
    after = bench.sweep(variant, levels, models, seeds, after_path)
    rate = (bench.runs - start_runs) / max(time.monotonic() - start, 1e-9)
    page = os.path.join(out, "compare.html")
    report = subprocess.run([sys.executable, os.path.join(HERE, "balance_report.py"), "--compare", before_path,
                             after_path, "--out", page], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if report.returncode != 0:
        say("the balance report failed: " + report.stderr.decode(errors="replace").strip())

    lines = ["# Level tuning", "",
             f"Targets and moves: `{os.path.relpath(args.setup, ROOT)}`; measure: {setup['seeds']} seeds from "
             f"{args.first_seed} per level and model; before and after: {seeds} seeds of every model.", "",
             "| level | model | target | before | after | reached |", "| --- | --- | --- | --- | --- | --- |"]
    reached_all = True
    for level in levels:
        fb, fa = figures_of(before, level, models), figures_of(after, level, models)
        for model, rates in setup["winRate"].items():
            target = rates[level]
            # Reached within one run in a hundred of the target, the measure's own grain.
            ok = abs(fa[model]["winRate"] - target) <= 0.01 + 1e-9
            reached_all &= ok
            lines.append(f"| {level} | {model} win rate | {100 * target:.0f}% | {100 * fb[model]['winRate']:.1f}% | "
                         f"{100 * fa[model]['winRate']:.1f}% | {'yes' if ok else 'no'} |")
        spread = setup.get("tierSpread")
        if spread:
            m = spread["model"]
            ok = fa[m]["tierSpread"] >= spread["atLeast"]
            reached_all &= ok
            lines.append(f"| {level} | {m} tier spread | ≥ {spread['atLeast']:g} | {fb[m]['tierSpread']:.2f} | "
                         f"{fa[m]['tierSpread']:.2f} | {'yes' if ok else 'no'} |")
    prices = [(m, v) for m, v in changes if m.kind == "doorPrice"]
    if setup.get("doorPriceRises") and prices:
        values = [v for _, v in sorted(prices, key=lambda c: c[0].name)]
        ok = all(a < b for a, b in zip(values, values[1:]))
        reached_all &= ok
        lines.append(f"| all | door price rises | rising | {' / '.join(str(m.now) for m, _ in prices)} | "
                     f"{' / '.join(map(str, values))} | {'yes' if ok else 'no'} |")
    lines += ["", f"All targets reached: {'yes' if reached_all else 'no'}.", "", "## Values moved", "",
              "| value | before | after |", "| --- | --- | --- |"]
    lines += [f"| {m.name} | {m.now} | {v} |" for m, v in changes if v != m.now] or ["| (none) | | |"]
    trials = len(tuner.state["trials"])
    lines += ["", "## The run", "",
              f"{trials} variants measured ({tuner.new_trials} in this session, "
              f"{tuner.trials_per_level} at most per level); the sweeps of this session played "
              f"{bench.runs} runs in {duration(bench.sweep_seconds)} on the cluster "
              f"({bench.runs / max(bench.sweep_seconds, 1e-9):.1f} runs/s, the before and after sweeps "
              f"{rate:.1f} runs/s).", "",
              "Apply with `git apply levels.patch` from the top of the repository, then "
              "`python3 tools/content/make_content.py`; compare.html sets the sweeps side by side."]
    with open(os.path.join(out, "report.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    say(f"wrote {out}/levels.patch, report.md, compare.html; all targets reached: {'yes' if reached_all else 'no'}")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Tunes the levels' values towards the targets of a setup file, "
                                                 "measured by balance sweeps on a Dask cluster.")
    parser.add_argument("--setup", default=os.path.join(HERE, "tune_levels.json"), metavar="FILE",
                        help="the targets and the values that may move (default tools/tune_levels.json)")
    parser.add_argument("--out", default="tune-out", metavar="DIR",
                        help="where the state, the patch and the reports go (default tune-out)")
    parser.add_argument("--state", metavar="FILE", help="the state file (default OUT/state.json)")
    parser.add_argument("--fresh", action="store_true", help="starts over, dropping what the state file holds")
    parser.add_argument("--minutes", type=float, default=0, metavar="M",
                        help="stops after M minutes of measuring (run it again to go on)")
    parser.add_argument("--trials", type=int, default=0, metavar="N",
                        help="variants per level at most (default: the setup's search.trialsPerLevel)")
    parser.add_argument("--seeds", type=int, default=0, metavar="N", help="overrides the setup's seeds")
    parser.add_argument("--final-seeds", type=int, default=0, metavar="N",
                        help="seeds of the sweeps before and after (default: the setup's seeds)")
    parser.add_argument("--scheduler", metavar="tcp://HOST:PORT",
                        help="a running dask-scheduler (default: a local cluster on this machine); the "
                             "variants' content is made under --work-dir, which every worker must see")
    parser.add_argument("--workers", type=int, default=0, metavar="N",
                        help="the local cluster's worker processes (default one per core)")
    parser.add_argument("--work-dir", metavar="DIR",
                        help="where the variants' content is made (default: the system's temporary folder)")
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "default", "app", "sweep", "fusebolt-sweep"),
                        metavar="PATH", help="fusebolt-sweep, at this path on every worker")
    parser.add_argument("--content-source", default=os.path.join(HERE, "content"), metavar="DIR",
                        help=argparse.SUPPRESS)
    parser.add_argument("--content-base", default=os.path.join(ROOT, "content"), metavar="DIR",
                        help=argparse.SUPPRESS)
    parser.add_argument("--connect-timeout", type=float, default=60, help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    for name in ("minutes", "trials", "seeds", "final_seeds", "workers"):
        if getattr(args, name) < 0:
            parser.error(f"--{name.replace('_', '-')}: not below 0")
    try:
        import distributed  # noqa: F401
        import scipy  # noqa: F401
    except ImportError as error:
        print(f"tune: needs {error.name} (tools/install-deps.sh tools)", file=sys.stderr)
        return 1
    try:
        return tune(args)
    except Refused as error:
        print(f"tune: {error}", file=sys.stderr)
        return error.code
    except Stop as stop:
        say(f"{stop}; the measured variants are in {args.state}: run the same command again to go on")
        return 3
    except KeyboardInterrupt:
        say(f"stopped by SIGINT; the measured variants are in {args.state}: run the same command again to go on")
        return 130


def tune(args):
    setup = load_setup(args.setup)
    if args.seeds:
        setup["seeds"] = args.seeds
    args.first_seed = setup.get("firstSeed", 1)
    with open(os.path.join(args.content_source, "levels.py"), encoding="utf-8") as f:
        source = f.read()
    os.makedirs(args.out, exist_ok=True)
    args.state = args.state or os.path.join(args.out, "state.json")
    cluster_sweep = load_cluster_sweep()
    program = os.path.abspath(args.program)
    _, version, problem = cluster_sweep.worker_version(program, "")
    if problem:
        raise Refused(problem)
    fingerprint = hashlib.sha256(json.dumps(
        [setup, source, version.split(" content ")[0]], sort_keys=True).encode()).hexdigest()[:16]
    state = load_state(args.state, fingerprint, args.fresh)
    work = tempfile.mkdtemp(prefix="fusebolt-tune-", dir=args.work_dir)
    client, cluster = cluster_sweep.start_client(args)
    try:
        threads = sum(client.nthreads().values())
        say(f"{len(state['trials'])} variant(s) measured before; {threads} worker thread(s) of "
            f"{args.scheduler or 'a local cluster'}")
        bench = Bench(args, cluster_sweep, client, program, work)
        tuner = Tuner(args, setup, source, bench, state, args.state)
        changes = tuner.run()
        write_outcome(args, setup, source, changes, bench, tuner, args.out)
        return 0
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
