#!/usr/bin/env python3
"""Plays the same levels with the same seeds on the native headless front-end and on its WebAssembly build
under node, and checks that every frame's poses and every report are identical; then replays an input
script recorded on each build on the other.

Usage: compare_builds.py --native PROGRAM --wasm PROGRAM.js [--node NODE] [--levels 0,1,2,3] [--seeds 1,2,3]
Exit code 77 (a skip for ctest) when the native program or node is missing.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def run(command, data_dir):
    os.makedirs(data_dir, exist_ok=True)
    result = subprocess.run(command + ["--data-dir", data_dir, "--report", "json"], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"failed ({result.returncode}): {' '.join(command)}\n{result.stderr}")
    return json.loads(result.stdout)


def first_difference(trace_a, trace_b):
    with open(trace_a) as a, open(trace_b) as b:
        lines_a, lines_b = a.read().splitlines(), b.read().splitlines()
    for number, (line_a, line_b) in enumerate(zip(lines_a, lines_b), 1):
        if line_a != line_b:
            return f"frame line {number}: native '{line_a}', wasm '{line_b}'"
    if len(lines_a) != len(lines_b):
        return f"native traced {len(lines_a)} frames, wasm {len(lines_b)}"
    return None if lines_a else "no frames were traced"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--node", default=shutil.which("node") or "")
    parser.add_argument("--levels", default="0,1,2,3")
    parser.add_argument("--seeds", default="1,2,3")
    options = parser.parse_args()
    if not os.access(options.native, os.X_OK):
        print(f"SKIP: no native fusebolt-sim at {options.native} (build the default preset first)")
        return SKIP
    if not options.node or not os.path.isfile(options.wasm):
        print("SKIP: node or the WebAssembly fusebolt-sim is missing")
        return SKIP

    native = [options.native]
    wasm = [options.node, "--no-experimental-fetch", "--stack-size=4000", options.wasm]
    failures = []
    frames = 0
    with tempfile.TemporaryDirectory(prefix="fusebolt-determinism-") as scratch:
        for level in options.levels.split(","):
            for seed in options.seeds.split(","):
                case = f"level {level}, seed {seed}"
                args = ["--level", level, "--seed", seed, "--autoplay"]
                traces, reports = {}, {}
                for name, program in (("native", native), ("wasm", wasm)):
                    traces[name] = os.path.join(scratch, f"{name}-{level}-{seed}.trace")
                    reports[name] = run(program + args + ["--trace", traces[name]],
                                        os.path.join(scratch, f"data-{name}-{level}-{seed}"))
                difference = first_difference(traces["native"], traces["wasm"])
                if difference:
                    failures.append(f"{case}: poses differ at {difference}")
                if reports["native"] != reports["wasm"]:
                    failures.append(f"{case}: the reports differ")
                outcome = reports["native"]["levels"][0]
                frames += outcome["frames"]
                print(f"{case}: {outcome['outcome']} in {outcome['frames']} frames, tier {outcome['tier']}, "
                      f"{'identical' if not difference else 'DIFFERENT'}", flush=True)

        # An input script recorded on one build replays on the other to the identical report.
        for recorder, player in (("native", "wasm"), ("wasm", "native")):
            programs = {"native": native, "wasm": wasm}
            script = os.path.join(scratch, f"recorded-on-{recorder}.json")
            recorded = run(programs[recorder] + ["--level", "0", "--seed", "7", "--autoplay", "--record", script],
                           os.path.join(scratch, f"record-{recorder}"))
            replayed = run(programs[player] + ["--level", "0", "--seed", "7", "--input", script],
                           os.path.join(scratch, f"replay-{player}"))
            same = recorded == replayed
            print(f"input recorded on {recorder}, replayed on {player}: {'identical report' if same else 'DIFFERENT'}")
            if not same:
                failures.append(f"the script recorded on {recorder} replays differently on {player}")

    print(f"{frames} frames compared")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
