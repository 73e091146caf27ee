#!/usr/bin/python3
"""Plays a balance sweep on a Dask cluster: the plan is cut into shards (fusebolt-sweep --shard K/N, each a
fixed slice of the runs), each shard is one task that runs fusebolt-sweep on a worker and hands back its
lines, and the lines are written in shard order, so the file is byte for byte the one a single-machine
sweep of the same plan writes.

    tools/cluster_sweep.py --out sweep.jsonl --seeds 1000                  # a local cluster on this machine
    tools/cluster_sweep.py --scheduler tcp://HOST:8786 --out sweep.jsonl --seeds 1000

Every worker runs the program named by --program (default: this checkout's build/default one), at the same
path on every machine, or a bare name that each machine finds on its PATH; and the content named by
--content, again at the same path everywhere (default: the program's own packed content). Before any work
is sent, each worker's `fusebolt-sweep --version` (the program's and the content's fingerprints) must equal
this machine's; a worker that plays anything else is named and the sweep refused. A shard whose worker is
lost is played again on another (Dask moves the tasks of a lost worker), so a lost machine costs time, never
lines.

The results go to OUT.partial, in shard order as far as the shards have arrived, and are moved to OUT once
complete. Exit codes as fusebolt-sweep's: 0 every run played, 1 a run could not be played, a worker plays
another version, or a shard failed, 2 a mistake on the command line, 130 Ctrl-C (the partial file keeps the
shards so far).

Needs Debian's python3-distributed (tools/install-deps.sh tools).
"""

import argparse
import logging
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_PROGRAM = os.path.join(os.path.dirname(HERE), "build", "default", "app", "sweep", "fusebolt-sweep")
# A line of fusebolt-sweep whose run could not be played or ran out of time.
FAILED_MARKS = (b'"outcome":"error"', b'"outcome":"timeout","error"')


class Refused(Exception):
    """A problem that ends the sweep with one line, and the exit code."""

    def __init__(self, text, code=1):
        super().__init__(text)
        self.code = code


# ---- What runs on a worker ---------------------------------------------------------------------------------
# These functions go to the workers with the tasks (Dask sends a script's own functions by value), so a
# worker needs the program and the content, not this script.

def _die_with_parent():
    """Makes the shard's sweep end (SIGTERM: it ends its own runs) once the worker thread that started it is
    gone, as when the worker is killed: a lost worker leaves no runs playing behind it."""
    try:
        import ctypes

        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def _resolve(program):
    if os.sep in program:
        return program
    return shutil.which(program) or program


def worker_version(program, content):
    """(worker address, what `program --version` says on this worker, or why it could not be run)."""
    try:
        from distributed import get_worker

        address = get_worker().address
    except (ImportError, ValueError):
        address = "this machine"
    command = [_resolve(program), "--version"] + (["--content", content] if content else [])
    try:
        ran = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    except (OSError, subprocess.TimeoutExpired) as error:
        return address, None, f"cannot run {command[0]}: {error}"
    if ran.returncode != 0:
        why = ran.stderr.decode(errors="replace").strip() or f"exit code {ran.returncode}"
        return address, None, f"{command[0]} --version: {why}"
    return address, ran.stdout.decode(errors="replace").strip(), None


def known_version(program, content):
    """worker_version(), asked once per worker for the same program file and content folder: fingerprinting
    a build takes a good part of a second, a shard may take less."""
    try:
        from distributed import get_worker

        worker = get_worker()
        info = os.stat(_resolve(program))
        key = (program, info.st_ino, info.st_size, info.st_mtime_ns, content)
    except (ImportError, ValueError, OSError):
        return worker_version(program, content)
    known = getattr(worker, "_fusebolt_versions", None)
    if known is None:
        known = {}
        setattr(worker, "_fusebolt_versions", known)
    if key not in known:
        answer = worker_version(program, content)
        if answer[2]:
            return answer  # not kept: the next shard asks again
        known[key] = answer
    return known[key]


def run_shard(program, content, sweep_args, shard, shards, version):
    """Plays shard `shard` of `shards` here; returns (worker, exit code, lines, the sweep's last words).
    A worker that plays another version than `version` plays nothing and says so."""
    address, theirs, problem = known_version(program, content)
    if problem:
        # Perhaps for a moment (a build being relinked): the task fails and Dask may try it again.
        raise RuntimeError(f"worker {address}: {problem}")
    if theirs != version:
        return address, None, b"", theirs
    with tempfile.TemporaryDirectory(prefix="fusebolt-shard-") as folder:
        out = os.path.join(folder, "shard.jsonl")
        command = [_resolve(program), *sweep_args, "--shard", f"{shard}/{shards}", "--out", out]
        if content:
            command += ["--content", content]
        ran = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             preexec_fn=_die_with_parent)
        last = ran.stderr.decode(errors="replace").strip().splitlines()[-3:]
        if not os.path.exists(out):
            # A sweep that did not finish (its file is still partial): the task fails and Dask may try it
            # again elsewhere.
            raise RuntimeError(f"shard {shard}/{shards} on {address} ended with exit code {ran.returncode}: "
                               + " / ".join(last))
        with open(out, "rb") as f:
            return address, ran.returncode, f.read(), "\n".join(last)


# ---- The driver ------------------------------------------------------------------------------------------

def refused_target(path):
    """None when `path` is a regular file or nothing yet; else why the results cannot go there (a link, a
    pipe or a device would itself be replaced by a file)."""
    try:
        mode = os.lstat(path).st_mode
    except FileNotFoundError:
        return None
    if stat.S_ISREG(mode):
        return None
    kind = ("a symbolic link" if stat.S_ISLNK(mode) else "a directory" if stat.S_ISDIR(mode)
            else "a named pipe" if stat.S_ISFIFO(mode) else "not a regular file")
    return f"{path}: is {kind}; the results are written only to a regular file or a new name"


def duration(seconds):
    s = int(seconds + 0.5)
    if s >= 3600:
        return f"{s // 3600} h {s % 3600 // 60:02} min"
    return f"{s // 60} min {s % 60:02} s" if s >= 60 else f"{s} s"


def sweep_arguments(args):
    """The plan's options for fusebolt-sweep, the same for every shard."""
    out = ["--levels", args.levels, "--seeds", str(args.seeds), "--first-seed", str(args.first_seed),
           "--jobs", str(args.jobs), "--run-timeout", str(args.run_timeout)]
    if args.models:
        out += ["--models", args.models]
    if args.frames:
        out += ["--frames", str(args.frames)]
    if args.in_order:
        out.append("--in-order")
    return out


def plan_size(args):
    """The number of runs, as fusebolt-sweep counts them (to size the shards and show the progress)."""
    levels = set()
    for part in args.levels.split(","):
        low, _, high = part.partition("-")
        try:
            levels.update(range(int(low), int(high or low) + 1))
        except ValueError:
            raise Refused(f"--levels {args.levels}: build indices like 0,2 or 0-3") from None
    models = len(dict.fromkeys(args.models.split(","))) if args.models else 3
    return len(levels) * models * args.seeds


def check_versions(client, program, content, mine, timeout):
    """Every worker of the cluster must play what this machine plays."""
    client.wait_for_workers(1, timeout=timeout)
    answers = client.run(worker_version, program, content)
    for address in sorted(answers):
        _, theirs, problem = answers[address]
        if problem:
            raise Refused(f"worker {address}: {problem}")
        if theirs != mine:
            raise Refused(mismatch(address, theirs, mine))
    return sorted(answers)


class Results:
    """The merged file: shard k's lines are written once shards 1 to k are all in."""

    def __init__(self, target, shards):
        self.target, self.partial = target, target + ".partial"
        for path in (self.target, self.partial):
            problem = refused_target(path)
            if problem:
                raise Refused(problem)
        try:
            os.unlink(self.partial)
        except FileNotFoundError:
            pass
        self.file = open(self.partial, "xb")
        self.waiting, self.next, self.shards = {}, 1, shards
        self.lines = 0

    def add(self, shard, lines):
        self.waiting[shard] = lines
        while self.next in self.waiting:
            chunk = self.waiting.pop(self.next)
            self.file.write(chunk)
            self.lines += chunk.count(b"\n")
            self.next += 1
        self.file.flush()

    def finish(self):
        self.file.close()
        problem = refused_target(self.target)
        if problem:
            raise Refused(problem)
        os.replace(self.partial, self.target)

    def keep(self):
        self.file.close()
        return f"the first {self.next - 1} of {self.shards} shards ({self.lines} runs) are in {self.partial}"


def start_client(args):
    """A client of the scheduler at args.scheduler, or of a new local cluster of args.workers processes
    (the cluster is returned too, to be closed with the client)."""
    from distributed import Client, LocalCluster

    if args.scheduler:
        return Client(args.scheduler, timeout=args.connect_timeout), None
    cluster = LocalCluster(n_workers=args.workers or os.cpu_count() or 1, threads_per_worker=1,
                           processes=True, dashboard_address=None, silence_logs=logging.ERROR)
    return Client(cluster), cluster


def play_shards(client, program, content, mine, sweep_args, total, shards, sink, retries=2, say=None):
    """Plays the plan's shards on the client's cluster; sink(k, lines) gets each shard's lines as it arrives
    (in any order), say(text) a progress line after each. Returns how many runs could not be played or ran
    out of time; raises Refused when a shard cannot be played at all or a worker plays another version."""
    futures = {client.submit(run_shard, program, content, sweep_args, k, shards, mine, pure=False,
                             retries=retries, key=f"fusebolt-shard-{k}-of-{shards}-{os.getpid()}-{time.time_ns()}"): k
               for k in range(1, shards + 1)}
    start, done_runs, failed_runs, done = time.monotonic(), 0, 0, 0
    try:
        for future in as_completed(futures):
            k = futures[future]
            try:
                address, code, lines, last = future.result()
            except Exception as error:  # the task failed on every try, or its workers kept dying
                raise Refused(f"shard {k}/{shards} could not be played: {error}") from None
            if code is None:
                raise Refused(mismatch(address, last, mine))
            for line in lines.splitlines():
                if any(mark in line for mark in FAILED_MARKS):
                    failed_runs += 1
                    if say:
                        say(line.decode(errors="replace"))
            sink(k, lines)
            done += 1
            done_runs += lines.count(b"\n")
            if say:
                seconds = time.monotonic() - start
                rate = done_runs / max(seconds, 1e-9)
                left = (total - done_runs) / rate if rate > 0 else 0
                say(f"{done}/{shards} shards, {done_runs}/{total} runs, {rate:.1f} runs/s, "
                    + (f"done in {duration(seconds)}" if done == shards else f"{duration(left)} left"))
    finally:
        for future in futures:
            future.cancel()
    return failed_runs


def mismatch(address, theirs, mine):
    return (f"worker {address} plays another version: it has \"{theirs}\", this machine \"{mine}\"; give "
            "every worker the same build and content")


def as_completed(futures):
    from distributed import as_completed as completed

    return completed(futures)


def say_line(text):
    print(f"cluster_sweep: {text}", file=sys.stderr, flush=True)


def run(args):
    program = os.path.abspath(args.program) if os.sep in args.program else args.program
    content = os.path.abspath(args.content) if args.content else ""
    _, mine, problem = worker_version(program, content)
    if problem:
        raise Refused(problem)
    total = plan_size(args)
    # The plan's options as the sweep reads them: a mistake is said here, once, rather than by every shard.
    checked = subprocess.run([_resolve(program), *sweep_arguments(args), "--version"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    if checked.returncode != 0:
        raise Refused(checked.stderr.decode(errors="replace").strip().splitlines()[0], checked.returncode)
    client, cluster = start_client(args)
    results = None
    try:
        workers = check_versions(client, program, content, mine, args.connect_timeout)
        threads = sum(client.nthreads().values()) or 1
        shards = max(1, min(total, args.shards or 4 * threads))
        results = Results(args.out, shards)
        where = args.scheduler or "a local cluster"
        say_line(f"{total} runs in {shards} shards on {len(workers)} worker(s) ({threads} thread(s)) of {where}; "
                 f"{mine}")
        failed_runs = play_shards(client, program, content, mine, sweep_arguments(args), total, shards,
                                  results.add, args.retries, say_line)
        results.finish()
        results = None
        failed = f", {failed_runs} of them could not be played or ran out of time" if failed_runs else ""
        say_line(f"{total} runs written to {args.out}{failed}")
        return 1 if failed_runs else 0
    except BaseException:
        if results is not None:
            say_line(results.keep())
        raise
    finally:
        client.close()
        if cluster is not None:
            cluster.close()


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Plays a balance sweep on a Dask cluster, in shards of fusebolt-sweep, and writes its "
                    "lines in the order a single-machine sweep writes them.")
    parser.add_argument("--scheduler", metavar="tcp://HOST:PORT",
                        help="a running dask-scheduler (default: a local cluster on this machine)")
    parser.add_argument("--workers", type=int, default=0, metavar="N",
                        help="the local cluster's worker processes (default one per core)")
    parser.add_argument("--program", default=DEFAULT_PROGRAM, metavar="PATH",
                        help="fusebolt-sweep, at this path on every worker, or a bare name each finds on "
                             "its PATH (default: this checkout's build/default)")
    parser.add_argument("--content", metavar="DIR",
                        help="the content folder, at this path on every worker (default: the program's own)")
    parser.add_argument("--out", default="sweep.jsonl", metavar="FILE",
                        help="the results (default sweep.jsonl), written as FILE.partial until complete")
    parser.add_argument("--shards", type=int, default=0, metavar="N",
                        help="the shards the plan is cut into (default 4 per worker thread)")
    parser.add_argument("--retries", type=int, default=2, metavar="N",
                        help="tries again a shard whose sweep failed on a worker (default 2); a shard whose "
                             "worker is lost is played again in any case")
    parser.add_argument("--connect-timeout", type=float, default=60, metavar="SECONDS",
                        help="waits this long for the scheduler and a first worker (default 60)")
    plan = parser.add_argument_group("the plan, as fusebolt-sweep takes it")
    plan.add_argument("--levels", default="0-3", metavar="LIST")
    plan.add_argument("--seeds", type=int, default=100, metavar="N")
    plan.add_argument("--first-seed", type=int, default=1, metavar="S")
    plan.add_argument("--models", default="", metavar="LIST")
    plan.add_argument("--frames", type=int, default=0, metavar="MAX")
    plan.add_argument("--run-timeout", type=int, default=60, metavar="SECONDS")
    plan.add_argument("--in-order", action="store_true")
    plan.add_argument("--jobs", type=int, default=1, metavar="N",
                      help="worker processes of each shard's sweep (default 1: a worker thread each)")
    args = parser.parse_args(argv)
    for name in ("seeds", "shards", "jobs", "workers", "retries"):
        if getattr(args, name) < (1 if name in ("seeds", "jobs") else 0):
            parser.error(f"--{name} {getattr(args, name)}: too small")
    try:
        import distributed  # noqa: F401
    except ImportError:
        print("cluster_sweep: needs Debian's python3-distributed (tools/install-deps.sh tools)", file=sys.stderr)
        return 1
    try:
        return run(args)
    except Refused as error:
        print(f"cluster_sweep: {error}", file=sys.stderr)
        return error.code
    except KeyboardInterrupt:
        print("cluster_sweep: stopped by SIGINT", file=sys.stderr)
        return 130
    except OSError as error:
        print(f"cluster_sweep: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
