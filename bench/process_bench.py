#!/usr/bin/env python3
"""Whole programs beside their floors, on the stress game (every sector known,
each with a port): navik-query's route, near and dead ends beside a plain
breadth-first search over the same files (plain-search) and beside `cat` of
the files they read; the universe picture beside the layout program drawing
the same graph written as a .dot file; navik's start-up to its first map
(on the scripted machine, gamsel run as the child it is, without the pauses
navik makes on purpose) beside `cat` of the game's files, and beside
plain-start (bench/programs/), which runs `cat Gamename` as its child and
then reads the game's files: the least a start-up that runs a child does. Each figure is the median of repeated runs,
taken in turn with its floors', as a ratio to each floor (wall time); the
picture's memory is the peak resident size.

    bench/process_bench.py --bin build/release/bin [--runs N] [--only WORD]

scripts/bench runs it after navik-bench. The machine's other load shows in
the figures: pin it (taskset -c N) and repeat.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


# The start-up without the pauses navik makes on purpose (the credits' and
# the start lines'), so the run is the work alone.
ENV = dict(os.environ, NAVIK_QUICK_START="1")


def run_once(cmd, cwd):
    """Wall seconds, CPU seconds and peak resident KiB of one run."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, cwd=cwd, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    p.returncode = os.waitstatus_to_exitcode(status)
    return wall, ru.ru_utime + ru.ru_stime, ru.ru_maxrss, p.returncode


def measure(cmds, cwd, runs, oks):
    """Median wall and CPU seconds and the peak KiB of each command, their
    runs taken in turn, so that the machine's other load falls on all alike."""
    for _ in range(max(2, runs // 10)):  # warm the caches
        for cmd in cmds:
            run_once(cmd, cwd)
    walls = [[] for _ in cmds]
    cpus = [[] for _ in cmds]
    rss = [0 for _ in cmds]
    for _ in range(runs):
        for i, cmd in enumerate(cmds):
            w, c, m, rc = run_once(cmd, cwd)
            if rc not in oks[i]:
                sys.exit(f"process_bench: {' '.join(cmd)}: status {rc}")
            walls[i].append(w)
            cpus[i].append(c)
            rss[i] = max(rss[i], m)
    return [(statistics.median(walls[i]), statistics.median(cpus[i]), rss[i]) for i in range(len(cmds))]


def read_warps(sec_file):
    """Known sectors and their distinct warp targets, as the picture reads them."""
    data = open(sec_file, "rb").read()
    warps = {}
    for s in range(1, 1001):
        rec = data[65 * s:65 * s + 65]
        if len(rec) < 65:
            break
        ws = [int.from_bytes(rec[37 + 2 * i:39 + 2 * i], "little", signed=True) for i in range(6)]
        if ws[0] == 0:
            continue
        out = []
        for w in ws:
            if w == 0:
                break
            if 1 <= w <= 1000 and w != s and w not in out:
                out.append(w)
        warps[s] = out
    return warps


def write_dot(warps, path):
    """The picture's sectors and warps as a plain graph: a two-way pair once."""
    lines = ["digraph universe {"]
    drawn = set(warps)
    for out in warps.values():
        drawn.update(out)
    for s in sorted(drawn):
        lines.append(f"  {s};")
    for a in sorted(warps):
        for b in warps[a]:
            if b in warps and a in warps[b] and b < a:
                continue
            lines.append(f"  {a} -> {b};")
    lines.append("}")
    open(path, "w").write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--only", default="")
    a = ap.parse_args()
    b = os.path.abspath(a.bin)
    tmp = tempfile.mkdtemp(prefix="navik-bench-")
    try:
        subprocess.run([f"{b}/demogen", "--name", "full", "--seed", "1", "--full"], cwd=tmp, check=True,
                       stdout=subprocess.DEVNULL)
        files = sorted(f for f in os.listdir(tmp) if f.startswith("full."))
        warps = read_warps(os.path.join(tmp, "full.sec"))
        write_dot(warps, os.path.join(tmp, "plain.dot"))
        # The sector farthest from sector 1, for the route.
        dist, frontier = {1: 0}, [1]
        while frontier:
            nxt = []
            for s in frontier:
                for t in warps.get(s, []):
                    if t not in dist:
                        dist[t] = dist[s] + 1
                        nxt.append(t)
            frontier = nxt
        far = max(dist, key=lambda s: (dist[s], -s))
        # The game chosen at gamsel's prompt; the run ends once the map waits.
        open(os.path.join(tmp, "start.txt"), "w").write("type 1\nkey Enter\n")
        q = f"{b}/navik-query"
        cat_query = ["cat", "full.sec", "full.prt"]
        search = [f"{b}/plain-search", "full.sec", "full.prt", "1"]
        few = max(5, a.runs // 20)
        jobs = [
            # name, command, accepted statuses, runs, [(floor name, floor command)]
            ("route", [q, "route", "1", str(far)], (0,), a.runs,
             [("plain search", search + [str(far)]), ("cat", cat_query)]),
            ("near", [q, "near", "1", "--class", "0"], (0,), a.runs,
             [("plain search", search), ("cat", cat_query)]),
            ("deadends", [q, "deadends"], (0, 1), a.runs, [("cat", cat_query)]),
            ("picture svg", [q, "picture", "--out", "u.svg"], (0,), few,
             [("sfdp -Tsvg", ["sfdp", "-Tsvg", "-o", "p.svg", "plain.dot"])]),
            ("picture png", [q, "picture", "--out", "u.png"], (0,), few,
             [("sfdp -Tpng", ["sfdp", "-Tpng", "-o", "p.png", "plain.dot"])]),
            ("start-up", [f"{b}/navik-script", "--idle", "100", "start.txt"], (3,), a.runs,
             [("cat", ["cat"] + files), ("child and cat", [f"{b}/plain-start", "Gamename"] + files)]),
        ]
        for name, cmd, ok, runs, floors in jobs:
            if a.only and a.only not in name:
                continue
            if "sfdp" in floors[0][1][0] and not shutil.which("sfdp"):
                print(f"{name:<12} no sfdp: left out")
                continue
            got = measure([cmd] + [f for _, f in floors], tmp, runs, [ok] + [(0,)] * len(floors))
            w, c, m = got[0]
            line = f"{name:<12} {w * 1e3:8.2f} ms  cpu {c * 1e3:8.2f} ms  {m / 1024:6.1f} MiB"
            for (fname, _), (fw, fc, fm) in zip(floors, got[1:]):
                line += f"  | {fname} {fw * 1e3:.2f} ms: ratio {w / fw:.2f}"
                if name.startswith("picture"):
                    line += f", memory {m / fm:.2f}"
            print(line, flush=True)
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
