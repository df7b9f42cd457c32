#!/usr/bin/env python3
"""Groups the allocation stacks a benchmark wrote with BENCH_ALLOC_TRACE=1 by call site.

    BENCH_ALLOC_TRACE=1 build/tools/bench/gun_bench --benchmark_filter=BulletsFrame/1$ 2>trace.txt
    tools/bench/alloc_sites.py build/tools/bench/gun_bench trace.txt [--depth 3] [--top 20]

Each site is printed with its count and its innermost frames, inlined callers included
(addr2line -i), so the line that allocates and the game code that asked for it both show.
"""
import argparse
import collections
import os
import re
import subprocess


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("program")
    ap.add_argument("trace")
    ap.add_argument("--depth", type=int, default=3, help="frames of the program per site")
    ap.add_argument("--top", type=int, default=20)
    args = ap.parse_args()

    name = re.escape(os.path.basename(args.program))
    frame = re.compile(r".*" + name + r"\([^+)]*\+(0x[0-9a-f]+)\)")
    stacks = []
    with open(args.trace, errors="replace") as f:
        for block in f.read().split("@@\n")[1:]:
            lines = [l for l in block.splitlines() if "_Znwm" not in l and "detail5Trace" not in l]  # operator new itself
            offsets = [m.group(1) for m in map(frame.match, lines) if m]
            stacks.append(tuple(offsets[: args.depth]))

    names = {}
    for offset in sorted({o for s in stacks for o in s}):
        out = subprocess.run(["addr2line", "-f", "-C", "-i", "-e", args.program, hex(int(offset, 16) - 1)],
                             capture_output=True, text=True).stdout.strip().split("\n")
        chain = [re.sub(r"\(.*", "", out[i])[:70] + "@" + out[i + 1].split("/")[-1] for i in range(0, len(out) - 1, 2)]
        names[offset] = " <- ".join(chain)

    counts = collections.Counter(stacks)
    print(f"{len(stacks)} allocations at {len(counts)} sites")
    for stack, n in counts.most_common(args.top):
        print(n)
        for offset in stack:
            print("   ", names[offset][:300])


if __name__ == "__main__":
    main()
