# SPDX-License-Identifier: MIT
"""Start-up time of Soravel.exe against the floor program cross-built the same way (MinGW-w64,
the same static Qt), both under Wine, in a private prefix.

Run inside an X session (bench/run sets one up). The prefix is made once and its wineserver
kept running, as Windows itself is up before anyone starts a program; each program is then
started RUNS times, alternating, and timed from exec to its window being mapped and viewable
on X. Prints the medians, the quartiles, the file sizes and the ratio with its bootstrap
interval (bench/ratio.py) and verdict against the start-up limit of the Linux benchmark."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import ratio
from screen import mapped_window

SORAVEL, FLOOR = sys.argv[1], sys.argv[2]
RUNS = int(os.environ.get("BENCH_WINE_RUNS", "80"))
LIMIT = 1.05  # bench.py's start-up limit


def start(path, env):
    """Milliseconds from exec to the program's window; the program is ended afterwards."""
    began = time.perf_counter()
    process = subprocess.Popen(["wine", path], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while mapped_window(process.pid) is None:
            if time.perf_counter() - began > 60:
                raise RuntimeError(f"{path} showed no window under Wine")
            time.sleep(0.001)
        return (time.perf_counter() - began) * 1000
    finally:
        process.kill()
        process.wait()


def main():
    work = tempfile.mkdtemp()
    prefix = os.path.join(work, "prefix")
    # Debian's Wine puts its server's socket in a folder of its own under TMPDIR and leaves
    # the folder behind: here it goes with the prefix.
    os.mkdir(os.path.join(work, "tmp"))
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
               TMPDIR=os.path.join(work, "tmp"))
    try:
        subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300, check=True)
        # Once wineboot's server is gone, one that stays until it is told to go.
        subprocess.run(["wineserver", "-w"], env=env, timeout=60, check=True)
        subprocess.run(["wineserver", "-p"], env=env, timeout=30, check=True)
        times = {SORAVEL: [], FLOOR: []}
        for run in range(RUNS + 2):  # the first two warm Wine's and the disk's caches
            for path in (FLOOR, SORAVEL):
                elapsed = start(path, env)
                if run >= 2:
                    times[path].append(elapsed)
                time.sleep(0.2)  # Wine and the X server let go of the last process
    finally:
        subprocess.run(["wineserver", "-k"], env=env, timeout=30)
        shutil.rmtree(work, ignore_errors=True)

    quotient, low, high = ratio.median_ratio(times[SORAVEL], times[FLOOR])
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    print(f"\nUnder Wine ({wine}), {RUNS} alternating starts each, medians")
    print(f"{'':40}{'Soravel.exe':>12}{'floor.exe':>12}{'ratio':>8}{'limit':>8}")
    ours, floor = (statistics.median(times[path]) for path in (SORAVEL, FLOOR))
    print(f"{'start-up (ms to window)':40}{ours:12.1f}{floor:12.1f}{quotient:8.2f}{LIMIT:8.2f}"
          f"  {ratio.verdict(low, high, LIMIT)} ({low:.2f}-{high:.2f})")
    sizes = [os.path.getsize(path) / 1e6 for path in (SORAVEL, FLOOR)]
    print(f"{'file size (MB, no limit)':40}{sizes[0]:12.1f}{sizes[1]:12.1f}"
          f"{sizes[0] / sizes[1]:8.2f}")
    spread = [statistics.quantiles(times[path], n=4) for path in (SORAVEL, FLOOR)]
    print(f"start-up quartiles, ms: Soravel.exe {spread[0][0]:.1f}-{spread[0][2]:.1f}, "
          f"floor.exe {spread[1][0]:.1f}-{spread[1][2]:.1f}")
    return 1 if ratio.verdict(low, high, LIMIT) == "MISSED" else 0


if __name__ == "__main__":
    sys.exit(main())
