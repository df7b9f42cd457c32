#!/usr/bin/env python3
"""Runs every benchmark suite of runshot and prints one table (what `make bench` does).

    tools/bench/run_all.py [--build build] [--filter REGEX] [--suites physics,render,process]
    tools/bench/run_all.py --peers DIR [--rounds 5]   # side by side with the general engine

Each suite is a Google Benchmark program in <build>/tools/bench. The renderer's suite opens a
real window: without a display it runs under xvfb-run. Repeated benchmarks report their median.
The "process" suite (process_bench.py) runs the real program on the shipped levels, headless and
in a window, and prints a table of its own with the budgets.

With --peers DIR (the folder of the peer projects, godot-physics and godot-render), the shared
workloads run alternately, ours then the peer's, for several rounds; the table gives each
side's median and the ratio (ours / peer), since the machine's speed drifts between rounds.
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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import process_bench  # noqa: E402  (the whole-process suite, beside this file)

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]
NEEDS_DISPLAY = {"render_bench"}


def suite_programs(build, only):
    folder = os.path.join(build, "tools", "bench")
    if not os.path.isdir(folder):
        sys.exit(f"run_all: no {folder} (build the benchmarks first: make bench)")
    names = sorted(n for n in os.listdir(folder) if n.endswith("_bench") and os.access(os.path.join(folder, n), os.X_OK))
    if only:
        wanted = {s if s.endswith("_bench") else s + "_bench" for s in only.split(",")}
        names = [n for n in names if n in wanted]
    return [(n, os.path.join(folder, n)) for n in names]


def with_display(needs_display, command):
    """The command, under a virtual display when it needs one and there is none; None when it
    cannot get one."""
    if needs_display and not os.environ.get("DISPLAY"):
        if not shutil.which("xvfb-run"):
            return None
        return XVFB + command
    return command


def environment():
    env = dict(os.environ)
    env.setdefault("RUNSHOT_ASSETS", os.path.join(ROOT, "assets"))
    return env


def run_suite(program, extra):
    """The suite's results as Google Benchmark's JSON records, or None when it could not run."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    try:
        command = with_display(os.path.basename(program) in NEEDS_DISPLAY,
                               [program, f"--benchmark_out={path}", "--benchmark_out_format=json"] + extra)
        if command is None:
            print(f"  {os.path.basename(program)}: skipped (needs a display, and xvfb-run is missing)", file=sys.stderr)
            return None
        done = subprocess.run(command, env=environment(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            tail = done.stderr.strip().splitlines()[-3:]
            print(f"  {os.path.basename(program)}: failed ({done.returncode}): {' | '.join(tail)}", file=sys.stderr)
            return None
        with open(path) as f:
            text = f.read()
        if not text.strip():
            print(f"  {os.path.basename(program)}: no results (no benchmark matched {' '.join(extra)})", file=sys.stderr)
            return None
        return json.loads(text).get("benchmarks", [])
    finally:
        os.unlink(path)


def keep(records):
    """Plain runs, and only the median of repeated ones."""
    for r in records:
        if r.get("error_occurred"):
            yield r, "error: " + r.get("error_message", "")
        elif r.get("run_type") == "aggregate":
            if r.get("aggregate_name") == "median":
                yield r, None
        elif r.get("repetitions", 1) <= 1:
            yield r, None


def short_name(name):
    name = re.sub(r"/(iterations|repeats|min_time):[^/]+", "", name)
    name = re.sub(r"/real_time|_median$", "", name)
    return name[3:] if name.startswith("BM_") else name


def fmt_time(value, unit):
    ns = value * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
    for limit, divisor, suffix in ((1e3, 1, "ns"), (1e6, 1e3, "us"), (1e9, 1e6, "ms")):
        if ns < limit:
            return f"{ns / divisor:.3g} {suffix}"
    return f"{ns / 1e9:.3g} s"


STANDARD = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions", "repetition_index",
            "threads", "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "error_occurred",
            "error_message", "label"}


def counters(record):
    parts = []
    for k, v in record.items():
        if k in STANDARD:
            continue
        if isinstance(v, float):
            v = f"{v:.4g}"
        parts.append(f"{k}={v}")
    return " ".join(parts)


def print_table(rows, headers):
    widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(len(headers))]
    line = "  ".join(h.ljust(w) for h, w in zip(headers, widths))
    print(line.rstrip())
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip())


def all_suites(args):
    rows = []
    for name, program in suite_programs(args.build, args.suites):
        print(f"running {name} ...", file=sys.stderr)
        extra = [f"--benchmark_filter={args.filter}"] if args.filter else []
        records = run_suite(program, extra)
        suite = name[: -len("_bench")]
        if records is None:
            rows.append((suite, "(did not run)", "", "", ""))
            continue
        for r, problem in keep(records):
            if problem:
                rows.append((suite, short_name(r["name"]), problem, "", ""))
            else:
                unit = r.get("time_unit", "ns")
                rows.append((suite, short_name(r["name"]), fmt_time(r["real_time"], unit), fmt_time(r["cpu_time"], unit), counters(r)))
    print_table(rows, ("suite", "benchmark", "time", "CPU", "counters"))
    # The whole-process benchmark: the real program on the shipped levels, headless and windowed.
    if not args.suites or "process" in args.suites.split(","):
        print("running process_bench ...", file=sys.stderr)
        result = process_bench.measure(args.build, args.process_rounds)
        print(f"\nwhole process, medians of {result['rounds']} rounds ({'the bot' if result['play'] == 'bot' else 'scripted play'}):")
        print_table(process_bench.rows(result), ("suite", "figure", "median", "budget", "note"))


# --- side by side with the peer ---------------------------------------------------------------

def ours(build, program, benchmark):
    """(wall, cpu) in the benchmark's unit, median over its repetitions."""
    path = os.path.join(build, "tools", "bench", program)
    records = run_suite(path, [f"--benchmark_filter=^{benchmark}(/|$)"]) or []
    for r, problem in keep(records):
        if not problem:
            return r["real_time"], r["cpu_time"], r.get("time_unit", "ns")
    return None


def peer(script, arguments, needs_display):
    command = with_display(needs_display, [script] + arguments)
    if command is None:
        return None
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    values = dict(re.findall(r"(\w+)=([0-9.]+)", done.stdout))
    return values or None


def side_by_side(args):
    peers = os.path.abspath(args.peers)
    # (what, our program, our benchmark, peer script, peer arguments, peer wall key, peer cpu key, peer unit)
    workloads = [
        ("physics step, busy track", "physics_bench", "BM_StepWith300SphereCasts", "godot-physics/run.sh", ["3000"], "us_per_step", None, "us"),
        ("frame, lit grid 400", "render_bench", "BM_Frame_Lit400", "godot-render/run.sh", ["--frames=300"], "ms_per_frame", "cpu_ms_per_frame", "ms"),
        ("frame, lit grid 1600", "render_bench", "BM_Frame_Lit1600", "godot-render/run.sh", ["--frames=300", "--grid=40"], "ms_per_frame",
         "cpu_ms_per_frame", "ms"),
    ]
    scale = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}  # to microseconds
    results = {w[0]: {"ours": [], "ours_cpu": [], "peer": [], "peer_cpu": []} for w in workloads}
    for round_index in range(args.rounds):
        for what, program, benchmark, script, arguments, wall_key, cpu_key, peer_unit in workloads:
            print(f"round {round_index + 1}/{args.rounds}: {what} ...", file=sys.stderr)
            mine = ours(args.build, program, benchmark)
            theirs = peer(os.path.join(peers, script), arguments, program in NEEDS_DISPLAY)
            r = results[what]
            if mine:
                r["ours"].append(mine[0] * scale[mine[2]])
                r["ours_cpu"].append(mine[1] * scale[mine[2]])
            if theirs and wall_key in theirs:
                r["peer"].append(float(theirs[wall_key]) * scale[peer_unit])
                if cpu_key and cpu_key in theirs:
                    r["peer_cpu"].append(float(theirs[cpu_key]) * scale[peer_unit])
    rows = []
    for what, *_ in workloads:
        r = results[what]

        def med(values):
            return statistics.median(values) if values else None

        def show(us):
            return "-" if us is None else fmt_time(us, "us")

        def ratio(a, b):
            return "-" if a is None or not b else f"{a / b:.2f}x"

        o, p, oc, pc = med(r["ours"]), med(r["peer"]), med(r["ours_cpu"]), med(r["peer_cpu"])
        rows.append((what, show(o), show(p), ratio(o, p), show(oc), show(pc) if r["peer_cpu"] else "-", ratio(oc, pc) if r["peer_cpu"] else "-",
                     f"{len(r['ours'])}/{len(r['peer'])}"))
    print(f"medians over {args.rounds} alternating rounds: wall time per step or frame; CPU of the main thread (frames)")
    print_table(rows, ("workload", "ours", "peer", "ratio", "ours CPU", "peer CPU", "CPU ratio", "rounds"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder (default: build)")
    parser.add_argument("--filter", help="only benchmarks matching this regular expression")
    parser.add_argument("--suites", help="only these suites, comma separated (physics,render,...)")
    parser.add_argument("--peers", help="the folder of the peer projects: run the shared workloads side by side")
    parser.add_argument("--rounds", type=int, default=5, help="side-by-side rounds (default 5)")
    parser.add_argument("--process-rounds", type=int, default=3, help="rounds of the whole-process suite (default 3)")
    args = parser.parse_args()
    if args.peers:
        side_by_side(args)
    else:
        all_suites(args)


if __name__ == "__main__":
    main()
