#!/usr/bin/env python3
"""The map's REFRESH of two builds side by side, as a ratio: the marginal CPU
time of 300 REFRESH presses in navik-script on a crowded map of the stress
game (every sector known), that is the run with the presses less the same run
without them, over 300. Runs alternate between the builds; medians.

    bench/refresh_side_by_side.py --bin build/release/bin --base OTHER/bin [--runs N]

OTHER is a build of an earlier commit, e.g. made with `git worktree add`.
The game is written by --bin's demogen, so both builds read the same files.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile

PRESSES = 300


def script(presses):
    lines = ["+9000 type 1", "key Enter", "+4000 mouse 5 5"]
    # Every cell clicked, twice over: the map grows into a crowded one.
    for _ in range(2):
        for y in range(15):
            for x in range(15):
                px, py = 32 * x + 16 + (16 if y % 2 else 0), 20 * y + 10
                if px < 490:
                    lines += [f"click left {px} {py}", "+300 mouse 5 5"]
    lines += ["+50 key r"] * presses
    return "\n".join(lines) + "\n"


def cpu(binary, folder, name):
    p = subprocess.Popen([f"{binary}/navik-script", name], cwd=folder,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    if os.waitstatus_to_exitcode(status) != 3:
        raise SystemExit(f"{binary}/navik-script {name}: status {os.waitstatus_to_exitcode(status)}")
    return ru.ru_utime + ru.ru_stime


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--base", required=True)
    ap.add_argument("--runs", type=int, default=9)
    a = ap.parse_args()
    builds = {"this": os.path.abspath(a.bin), "base": os.path.abspath(a.base)}
    tmp = tempfile.mkdtemp(prefix="navik-side-")
    try:
        subprocess.run([f"{builds['this']}/demogen", "--name", "full", "--seed", "1", "--full"], cwd=tmp,
                       check=True, stdout=subprocess.DEVNULL)
        open(os.path.join(tmp, "none.txt"), "w").write(script(0))
        open(os.path.join(tmp, "many.txt"), "w").write(script(PRESSES))
        per = {k: [] for k in builds}
        for _ in range(a.runs):
            for k, b in builds.items():
                many = cpu(b, tmp, "many.txt")
                none = cpu(b, tmp, "none.txt")
                per[k].append((many - none) / PRESSES)
        this, base = statistics.median(per["this"]), statistics.median(per["base"])
        print(f"refresh: this {this * 1e6:.0f} us, base {base * 1e6:.0f} us, ratio {this / base:.2f}"
              f"  (marginal CPU of {PRESSES} presses, median of {a.runs})")
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
