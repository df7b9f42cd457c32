#!/usr/bin/env python3
"""Whole-process benchmark of runshot: the real program on the shipped content (what `make bench`
runs as its "process" suite; docs/performance.md gives the figures).

    tools/bench/process_bench.py [--build build] [--rounds 3] [--no-window] [--json] [--windowed-levels N]

Each round runs, alternately:
- headless: the bot plays every shipped level (`--headless --autoplay --levels N --timings`) on
  one core (`taskset -c`, the first core this script may use); simulated seconds per wall second,
  start-up to the first interactive frame (from the moment this script started the process),
  each level load, the busiest frame of play and of the clashes, peak memory;
- windowed: the bot plays the first level in a 540 x 960 window under Xvfb (`--unpaced`, so
  frames come as fast as they can be drawn): frame times, those of its clash, and peak memory
  (`--windowed-levels N` plays more).
Until the bot plays (a build whose --autoplay is only a placeholder), the stand-in is the
scripted play of tests/data/ending-run.jsonl on the first level. Medians over the rounds.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]
STAND_IN_SCRIPT = os.path.join(ROOT, "tests", "data", "ending-run.jsonl")
STAND_IN_FRAMES = 3000
# What one run may take at most: a hung run fails the round instead of the whole benchmark.
TIMEOUT_S = 600
MEMORY_CAP_KIB = 4 * 1024 * 1024


def shipped_levels():
    with open(os.path.join(ROOT, "assets", "data", "RemoteVariables.asset.json")) as f:
        return json.load(f)["m_LevelOrderData"]["m_LevelList"]


def bot_plays(program):
    """Whether the build's --autoplay is the bot (it has the bot's options) or a placeholder."""
    done = subprocess.run([program, "--help"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return "--bot-shop" in done.stdout


def parse(text):
    """The --timings lines as {kind: [dict of values]}."""
    found = {}
    for line in text.splitlines():
        parts = line.split()
        if len(parts) < 2 or parts[0] != "timings":
            continue
        values = dict(re.findall(r"(\w+)=(\S+)", line))
        key = parts[1] if parts[1] != "frames" else "frames:" + values.get("kind", "")
        found.setdefault(key, []).append(values)
    return found


def run(command, windowed):
    """(timings, spawn clock, peak KiB from the kernel) of one run, or None with a message."""
    if windowed:
        if os.environ.get("DISPLAY") is None:
            if not shutil.which("xvfb-run"):
                print("  windowed run skipped: no display and no xvfb-run", file=sys.stderr)
                return None
            command = XVFB + command
    env = dict(os.environ)
    env.setdefault("RUNSHOT_ASSETS", os.path.join(ROOT, "assets"))
    with tempfile.TemporaryDirectory(prefix="runshot-process-bench-") as data:
        full = command + ["--data-dir", data]

        def cap():
            import resource
            resource.setrlimit(resource.RLIMIT_AS, (MEMORY_CAP_KIB * 1024, MEMORY_CAP_KIB * 1024))

        spawned = time.monotonic()
        process = subprocess.Popen(full, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env,
                                   preexec_fn=None if windowed else cap)
        try:
            out, err = process.communicate(timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            print(f"  run timed out after {TIMEOUT_S} s: {' '.join(full)}", file=sys.stderr)
            return None
        if process.returncode != 0:
            tail = " | ".join(err.strip().splitlines()[-3:])
            print(f"  run failed ({process.returncode}): {' '.join(full)}: {tail}", file=sys.stderr)
            return None
    timings = parse(out)
    if "run" not in timings:
        print(f"  no timings from {' '.join(full)}", file=sys.stderr)
        return None
    return timings, spawned


def one_core():
    """`taskset -c <core>` for the first core this process may run on, or nothing without taskset."""
    if not shutil.which("taskset") or not hasattr(os, "sched_getaffinity"):
        return []
    return ["taskset", "-c", str(min(os.sched_getaffinity(0)))]


def headless_command(program, levels, bot):
    base = one_core() + [program, "--headless", "--timings", "--seed", "1"]
    if bot:
        return base + ["--autoplay", "--levels", str(len(levels))]
    return base + ["--level", levels[0], "--input", STAND_IN_SCRIPT, "--frames", str(STAND_IN_FRAMES)]


def windowed_command(program, levels, bot, played=1):
    base = [program, "--timings", "--size", "540x960", "--seed", "1"]
    if bot:
        return base + ["--autoplay", "--unpaced", "--levels", str(played)]
    # The script steps a fixed time per frame, paced to real time: the frames' own cost is the
    # figure, not the interval.
    return base + ["--level", levels[0], "--input", STAND_IN_SCRIPT, "--frames", str(STAND_IN_FRAMES // 2)]


def headless_figures(timings, spawned):
    run_line = timings["run"][0]
    figures = {
        "x_real_time": float(run_line["x_real_time"]),
        "simulated_s": float(run_line["simulated_s"]),
        "wall_s": float(run_line["wall_s"]),
        "cpu_s": float(run_line["cpu_s"]),
        "peak_mib": int(run_line["peak_rss_kib"]) / 1024,
    }
    frames = timings.get("frames:all", [{}])[0]
    if frames.get("total_s"):
        figures["x_real_time_frames"] = figures["simulated_s"] / float(frames["total_s"])
    if "startup" in timings:
        start = timings["startup"][0]
        figures["startup_ms"] = (float(start["clock"]) - spawned) * 1e3
        figures["startup_in_process_ms"] = float(start["ms"])
    loads = [float(l["ms"]) for l in timings.get("load", []) if l["scene"].startswith("Level_")]
    if loads:
        figures["level_load_ms_max"] = max(loads)
        figures["level_load_ms_median"] = statistics.median(loads)
    play = timings.get("frames:play", [None])[0]
    if play:
        figures["play_frame_us_median"] = int(play["median_us"])
        figures["play_frame_us_p99"] = int(play["p99_us"])
        figures["busiest_frame_us"] = int(play["max_us"])
        figures["busiest_at_s"] = float(play["max_at_s"])
    clash = timings.get("frames:clash", [None])[0]
    if clash:
        figures["clash_frame_us_median"] = int(clash["median_us"])
        figures["clash_frame_us_p99"] = int(clash["p99_us"])
        figures["clash_busiest_us"] = int(clash["max_us"])
    return figures


def windowed_figures(timings, spawned):
    run_line = timings["run"][0]
    figures = {"peak_mib": int(run_line["peak_rss_kib"]) / 1024}
    for kind in ("all", "drawn", "interval", "clash_whole", "clash_interval"):
        line = timings.get("frames:" + kind, [None])[0]
        if line:
            figures[f"{kind}_us_median"] = int(line["median_us"])
            figures[f"{kind}_us_p99"] = int(line["p99_us"])
            figures[f"{kind}_us_max"] = int(line["max_us"])
    return figures


def medians(rounds):
    keys = sorted({k for r in rounds for k in r})
    return {k: statistics.median([r[k] for r in rounds if k in r]) for k in keys}


def measure(build, rounds, window=True, windowed_levels=1):
    """{"headless": {...}, "windowed": {...}, "play": "bot" or "script"}: medians over the rounds."""
    program = os.path.join(build, "runshot")
    if not os.access(program, os.X_OK):
        sys.exit(f"process_bench: no {program} (make build first)")
    levels = shipped_levels()
    bot = bot_plays(program)
    headless, windowed = [], []
    for index in range(rounds):
        print(f"process round {index + 1}/{rounds}: headless, {len(levels)} level(s) ...", file=sys.stderr)
        result = run(headless_command(program, levels, bot), windowed=False)
        if result:
            headless.append(headless_figures(*result))
        if window:
            print(f"process round {index + 1}/{rounds}: windowed 540x960 ...", file=sys.stderr)
            result = run(windowed_command(program, levels, bot, windowed_levels), windowed=True)
            if result:
                windowed.append(windowed_figures(*result))
    return {"play": "bot" if bot else "script", "levels": levels, "rounds": rounds,
            "headless": medians(headless) if headless else {}, "windowed": medians(windowed) if windowed else {}}


def rows(result):
    """Table rows (suite, what, value, budget, note) for run_all.py."""
    h, w = result["headless"], result["windowed"]
    how = "the bot, every level" if result["play"] == "bot" else "stand-in: scripted play of the first level"

    def fmt(key, source, unit, digits=1):
        return "-" if key not in source else f"{source[key]:.{digits}f} {unit}".strip()

    return [
        ("process", "headless: simulated s per wall s", fmt("x_real_time", h, "x"), ">= 500x", how),
        ("process", "headless: ... counting frames only", fmt("x_real_time_frames", h, "x"), "", "start-up and teardown left out"),
        ("process", "start-up to first interactive frame", fmt("startup_ms", h, "ms"), "<= 50 ms", "from the process's spawn"),
        ("process", "level load (slowest)", fmt("level_load_ms_max", h, "ms", 2), "<= 50 ms", "read, parse, build"),
        ("process", "busiest frame of play (logic+physics)", fmt("busiest_frame_us", h, "us", 0), "<= 500 us",
         "at " + fmt("busiest_at_s", h, "s") + " into play"),
        ("process", "frame of play, median / p99", f"{fmt('play_frame_us_median', h, 'us', 0)} / {fmt('play_frame_us_p99', h, 'us', 0)}", "", ""),
        ("process", "clash frame, median / p99 / busiest", f"{fmt('clash_frame_us_median', h, 'us', 0)} / {fmt('clash_frame_us_p99', h, 'us', 0)} / "
         f"{fmt('clash_busiest_us', h, 'us', 0)}", "<= 500 us", "logic+physics"),
        ("process", "headless peak memory", fmt("peak_mib", h, "MiB"), "<= 40 MB", ""),
        ("process", "windowed frame, median / p99 / max", f"{fmt('interval_us_median', w, 'us', 0)} / {fmt('interval_us_p99', w, 'us', 0)} / "
         f"{fmt('interval_us_max', w, 'us', 0)}", "", "540x960 under Xvfb, start to start"),
        ("process", "windowed frame work (logic + drawing)",
         f"{fmt('all_us_median', w, 'us', 0)} + {fmt('drawn_us_median', w, 'us', 0)}", "", "medians"),
        ("process", "windowed clash frame, median / p99 / max", f"{fmt('clash_whole_us_median', w, 'us', 0)} / {fmt('clash_whole_us_p99', w, 'us', 0)} / "
         f"{fmt('clash_whole_us_max', w, 'us', 0)}", "<= 16.7 ms", "logic + drawing, to the swap"),
        ("process", "windowed peak memory", fmt("peak_mib", w, "MiB"), "<= 150 MB", ""),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--no-window", action="store_true", help="headless runs only")
    parser.add_argument("--json", action="store_true", help="print the medians as JSON")
    parser.add_argument("--windowed-levels", type=int, default=1, help="levels the windowed run plays (the bot)")
    args = parser.parse_args()
    result = measure(args.build, args.rounds, window=not args.no_window, windowed_levels=max(1, args.windowed_levels))
    if args.json:
        print(json.dumps(result, indent=2))
        return
    table = rows(result)
    headers = ("suite", "figure", "median", "budget", "note")
    widths = [max(len(str(r[i])) for r in table + [headers]) for i in range(len(headers))]
    for r in [headers, tuple("-" * n for n in widths)] + table:
        print("  ".join(str(c).ljust(n) for c, n in zip(r, widths)).rstrip())


if __name__ == "__main__":
    main()
