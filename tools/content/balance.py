"""A balance table for the levels: what a careful run brings to the vault, and what careless choices do.

The model follows the game's rules: pick-ups add, gates add, subtract, divide (truncating) or multiply, a
door needs more than 5 sticks and takes 5, a loss that leaves 0 or less ends the run, a guard's bullets
cost about one stick in passing. At every place the runner takes one lane (the objects that share a z),
or none; since every operation keeps the order of counts, taking the best lane at each place is the best
run. Gates show their operand, so a careful runner picks with the drawn operands in view: the table gives
that run for the least and the most favourable draws, and the run that always takes the worse lane.
"""
from templates import CATALOGUE, GATES

STICKS = {"Dynomite": [1], "DynomiteRow": [5], "DynomiteRowShort": [3], "DynomiteZigzag": [6],
          "DynomiteStac": [5]}
TIERS = [(130, "Five"), (110, "Four"), (90, "Three"), (70, "Two"), (0, "One")]
THROW = 5
LOST = None


def gate_operands(template, override):
    operation, down, top, _ = GATES[template]
    if override:
        down = top = override["GateOperation"]["amountDown"]
    if down == top:
        return operation, [down]
    return operation, [v for v in range(down, top) if v % 5 <= 0]


def outcomes(kind, override=None):
    """Every (operation, operand) the object can turn out to be."""
    if kind.startswith("spawn:"):
        names = dict(CATALOGUE)[kind[6:]]
        return [o for name in names for o in outcomes(name)]
    if kind in STICKS:
        return [("plus", v) for v in STICKS[kind]]
    if kind in GATES:
        operation, values = gate_operands(kind, override)
        return [(operation, v) for v in values]
    if kind in ("Trap", "TrapRow"):
        return [("munis", 5)]
    return []


def apply(count, operation, value):
    if count is LOST:
        return LOST
    if operation == "plus":
        return count + value
    if operation == "multiplay":
        return count * value
    if operation == "munis":
        count -= value
    elif operation == "devide":
        count //= value
    return count if count > 0 else LOST


def lane_options(items):
    """Per lane (items grouped by z): the list of outcome lists of its objects."""
    lanes = {}
    for item in items:
        kind, z = item[0], item[1]
        outs = outcomes(kind, item[2] if len(item) > 2 else None)
        if outs:
            lanes.setdefault(round(z, 2), []).append(outs)
    return list(lanes.values())


def run_lane(count, lane, pick):
    for outs in lane:
        results = [apply(count, op, v) for op, v in outs]
        count = pick(results)
    return count


def better(a, b):
    if a is LOST:
        return b
    if b is LOST:
        return a
    return max(a, b)


def worse(a, b):
    if a is LOST or b is LOST:
        return LOST
    return min(a, b)


def fold(values, f):
    out = values[0]
    for v in values[1:]:
        out = f(out, v)
    return out


def play(track, length, start, draws, careful):
    count = start
    for x, _, items in track.places:
        if x >= length - 5:
            continue
        kinds = [i[0] for i in items]
        if "Obstacle" in kinds:
            throw = getattr(track, "throw", THROW)
            if count is LOST or count <= throw:
                return LOST
            count -= throw
            continue
        if "PoliceMan" in kinds:
            count = apply(count, "munis", 1)
        lanes = lane_options(items)
        if not lanes:
            continue
        pick = (lambda r: fold(r, worse)) if draws == "worst" else (lambda r: fold(r, better))
        results = [run_lane(count, lane, pick) for lane in lanes]
        if careful:
            count = fold(results + [count], better)
        else:
            count = fold(results, worse)
    return count


def tier(count):
    if count is LOST:
        return "lost"
    return next(name for threshold, name in TIERS if count >= threshold)


def report(tracks):
    print(f"{'level':<6}{'length':>7}{'start':>6}  {'careful, worst draws':>22}  {'careful, best draws':>22}  "
          f"{'careless':>10}")
    for index, (track, low, high) in enumerate(tracks):
        for length in (low, high):
            for start in (5, 0):
                worst = play(track, length, start, "worst", True)
                best = play(track, length, start, "best", True)
                careless = play(track, length, start, "best", False)
                fmt = lambda c: "lost" if c is LOST else f"{c} ({tier(c)})"
                print(f"{index:<6}{length:>7}{start:>6}  {fmt(worst):>22}  {fmt(best):>22}  {fmt(careless):>10}")
