#!/usr/bin/env python3
"""The headless level speed of the WebAssembly build under node against the native build, in one run.

Usage: sim_speed.py NATIVE_SIM WASM_SIM_JS [--seeds 1,2,3] [--repeats 3]
Plays levels 0-3 with each seed on both, several times, and prints the median wall time of each build and
their ratio (node's start-up and the wasm compile included, as a player of the headless build would see).
"""
import argparse
import shutil
import statistics
import subprocess
import tempfile
import time


def play(command):
    with tempfile.TemporaryDirectory() as data:
        started = time.perf_counter()
        subprocess.run(command + ["--data-dir", data, "--report", "json"], check=True, stdout=subprocess.DEVNULL)
        return time.perf_counter() - started


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("native")
    parser.add_argument("wasm")
    parser.add_argument("--seeds", default="1,2,3")
    parser.add_argument("--repeats", type=int, default=3)
    options = parser.parse_args()
    node = [shutil.which("node"), "--no-experimental-fetch", "--stack-size=4000", options.wasm]
    totals = {"native": [], "node": []}
    for _ in range(options.repeats):
        for name, program in (("native", [options.native]), ("node", node)):
            seconds = 0.0
            for seed in options.seeds.split(","):
                seconds += play(program + ["--autoplay", "--level", "0", "--levels", "4", "--seed", seed])
            totals[name].append(seconds)
    native, wasm = statistics.median(totals["native"]), statistics.median(totals["node"])
    print(f"levels 0-3 x seeds {options.seeds}: native {native:.2f} s, node {wasm:.2f} s, "
          f"node / native = {wasm / native:.2f} (median of {options.repeats})")


if __name__ == "__main__":
    main()
