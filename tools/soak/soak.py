#!/usr/bin/env python3
"""The soak (make soak): the autoplay bot plays many levels headless in a sanitizer build, and
the runs must end clean with flat memory.

    soak.py --program build-asan/runshot [--levels 500] [--checkpoint 50] [--warmup-levels 50]
            [--memory-mb 3072] [--seconds 14400] [--tolerance 5] [--out DIR] [-- more runshot options]

The bot's army grows with every upgrade it buys, and memory with it (more bullets in flight,
more soldiers), so one long run that keeps buying measures the army, not a leak. The soak
therefore plays in two runs on one fresh save:
- the warm-up: `runshot --headless --autoplay --levels W`, the bot buying upgrades;
- the soak: `runshot --headless --autoplay --levels N --bot-shop none` from that save, the army
  held at the strength the warm-up reached (--warmup-levels 0 skips the warm-up and lets the
  soak itself buy).
It reads the program's resident memory from /proc at every level line (VmRSS now, VmHWM the
peak so far) and every half second. It passes when, for each run:
- the program exits 0 after its level lines and its summary;
- stderr holds no sanitizer report (AddressSanitizer, LeakSanitizer at exit,
  UndefinedBehaviorSanitizer) and no error or exception line of the game's log;
and, for the soak, memory is flat: the peak after the last level is within --tolerance percent
of the peak after level --checkpoint (the first levels warm up pools, caches and the
sanitizer's quarantine).

Limits: AddressSanitizer reserves terabytes of address space for its shadow, so an address-space
cap (ulimit -v) cannot hold it. The run is held instead by its resident memory: the sanitizer's
own hard_rss_limit_mb and max_allocation_size_mb, and this script, which kills the program when
its resident memory passes --memory-mb; by --seconds of wall time; and the program dies with
this script (PR_SET_PDEATHSIG).

Writes to --out, for each run (warmup, soak): <run>.stderr.log (the program's stderr),
<run>.stdout.log, <run>.memory.csv (level, seconds, rss_mb, peak_mb per level line), and prints
a summary.
"""
import argparse
import ctypes
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

LEVEL = re.compile(r"^level index=\d+ scene=\S+ result=(completed|failed) ")
SUMMARY = re.compile(r"^summary levels=(\d+) completed=(\d+) failed=(\d+) coins=(-?\d+)$")
# What a sanitizer writes when it finds something, and the game log's error lines.
REPORTS = re.compile(r"(ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer|^error: |^exception: )")


def memory_of(pid):
    """(VmRSS, VmHWM) of a running process in MB, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            fields = dict(line.split(":", 1) for line in status if ":" in line)
        return int(fields["VmRSS"].split()[0]) / 1024, int(fields["VmHWM"].split()[0]) / 1024
    except (OSError, KeyError, ValueError):
        return None


def die_with_parent():
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Run:
    """One run of the program: its level results, memory samples and what went wrong."""

    def __init__(self, name, levels):
        self.name, self.levels = name, levels
        self.samples = {}  # level -> (seconds, rss, peak)
        self.results = {"completed": 0, "failed": 0}
        self.summary = None
        self.seconds = 0.0
        self.problems = []

    def played(self):
        return self.results["completed"] + self.results["failed"]


def play(run, command, env, out, cap, seconds_left):
    """Runs the program once, watching its memory and time, and fills `run`."""
    print(f"soak {run.name}: {' '.join(command)}", flush=True)
    stderr_path = os.path.join(out, f"{run.name}.stderr.log")
    stderr = open(stderr_path, "w")
    stdout_log = open(os.path.join(out, f"{run.name}.stdout.log"), "w")
    csv = open(os.path.join(out, f"{run.name}.memory.csv"), "w")
    csv.write("level,seconds,rss_mb,peak_mb\n")
    start = time.monotonic()
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=stderr, env=env, text=True, preexec_fn=die_with_parent)
    stopped = []  # why the script stopped the program, if it did

    def watch():
        while child.poll() is None:
            m = memory_of(child.pid)
            if m and m[0] > cap:
                stopped.append(f"resident memory {m[0]:.0f} MB passed the cap of {cap} MB")
                child.kill()
            elif time.monotonic() - start > seconds_left:
                stopped.append(f"still running after the time limit")
                child.kill()
            time.sleep(0.5)

    threading.Thread(target=watch, daemon=True).start()
    for line in child.stdout:
        stdout_log.write(line)
        level = LEVEL.match(line)
        if level:
            run.results[level.group(1)] += 1
            n = run.played()
            m = memory_of(child.pid)
            if m:
                run.samples[n] = (time.monotonic() - start, m[0], m[1])
                csv.write(f"{n},{run.samples[n][0]:.1f},{m[0]:.1f},{m[1]:.1f}\n")
                csv.flush()
            if n % 25 == 0:
                print(f"  level {n}: {time.monotonic() - start:.0f} s, resident {m[0]:.0f} MB, peak {m[1]:.0f} MB" if m else f"  level {n}", flush=True)
        elif SUMMARY.match(line.strip()):
            run.summary = line.strip()
    code = child.wait()
    run.seconds = time.monotonic() - start
    stderr.close()
    with open(stderr_path, errors="replace") as f:
        reports = [l.rstrip() for l in f if REPORTS.search(l)]

    run.problems = [f"{run.name}: {p}" for p in stopped]
    if code != 0:
        run.problems.append(f"{run.name}: exit code {code}")
    if run.played() != run.levels or not run.summary:
        run.problems.append(f"{run.name}: played {run.played()} of {run.levels} levels{'' if run.summary else ', no summary'}")
    if reports:
        run.problems.append(f"{run.name}: {len(reports)} report or error lines in {run.name}.stderr.log, the first: {reports[0]}")
    played = run.played()
    print(f"soak {run.name}: {played} levels ({run.results['completed']} completed, {run.results['failed']} failed) in {run.seconds:.0f} s"
          f" ({run.seconds / max(played, 1):.2f} s a level); {run.summary or 'no summary'}", flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True)
    ap.add_argument("--levels", type=int, default=500)
    ap.add_argument("--checkpoint", type=int, default=50)
    ap.add_argument("--warmup-levels", type=int, default=50,
                    help="levels played first with the bot buying upgrades (0: none, and the soak itself buys)")
    ap.add_argument("--memory-mb", type=int, default=3072)
    ap.add_argument("--seconds", type=int, default=4 * 3600)
    ap.add_argument("--tolerance", type=float, default=5.0, help="percent")
    ap.add_argument("--out", help="folder for the logs (default: a fresh temporary one)")
    ap.add_argument("more", nargs="*", help="more runshot options (after --)")
    args = ap.parse_args()
    if args.levels < 1 or not 0 < args.checkpoint <= args.levels:
        ap.error("--checkpoint must lie between 1 and --levels")
    if args.warmup_levels < 0:
        ap.error("--warmup-levels cannot be negative")

    out = args.out or tempfile.mkdtemp(prefix="runshot-soak-")
    os.makedirs(out, exist_ok=True)
    data = tempfile.mkdtemp(prefix="data-", dir=out)
    base = [args.program, "--headless", "--autoplay", "--data-dir", data]
    env = dict(os.environ)
    cap = args.memory_mb
    env["ASAN_OPTIONS"] = f"detect_leaks=1:abort_on_error=0:hard_rss_limit_mb={cap}:max_allocation_size_mb={cap}:allocator_may_return_null=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    print(f"soak: logs in {out}; memory cap {cap} MB resident, time limit {args.seconds} s", flush=True)
    start = time.monotonic()

    problems = []
    # The bot's army grows with every upgrade it buys, and memory with it: the warm-up buys,
    # the measured run then plays from that save at one strength, so its memory must be flat.
    if args.warmup_levels:
        warmup = Run("warmup", args.warmup_levels)
        play(warmup, base + ["--levels", str(args.warmup_levels)] + args.more, env, out, cap, args.seconds)
        problems += warmup.problems
    if not problems:
        shop = ["--bot-shop", "none"] if args.warmup_levels else []
        soak = Run("soak", args.levels)
        play(soak, base + ["--levels", str(args.levels)] + shop + args.more, env, out, cap,
             args.seconds - (time.monotonic() - start))
        problems += soak.problems
        for n in sorted(soak.samples):
            if n in (1, args.checkpoint, args.levels) or n % 100 == 0:
                s = soak.samples[n]
                print(f"  after level {n:4d}: {s[0]:7.0f} s  resident {s[1]:7.1f} MB  peak {s[2]:7.1f} MB")
        if args.checkpoint in soak.samples and args.levels in soak.samples:
            first, last = soak.samples[args.checkpoint][2], soak.samples[args.levels][2]
            growth = 100 * (last - first) / first
            print(f"  peak after level {args.levels} vs after level {args.checkpoint}: {growth:+.2f} % (tolerance {args.tolerance} %)")
            if growth > args.tolerance:
                problems.append(f"memory grew {growth:.2f} % from level {args.checkpoint} to level {args.levels}")
        elif not problems:
            problems.append("no memory samples at the checkpoint and the last level")
    for p in problems:
        print(f"soak FAILED: {p}", file=sys.stderr)
    if not problems:
        print("soak passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
