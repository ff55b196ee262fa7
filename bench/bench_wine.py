# SPDX-License-Identifier: MIT
"""Start-up time and idle CPU of Soravel.exe against the floor program cross-built the same
way (MinGW-w64, the same static Qt), both under Wine, in a private prefix.

Run inside an X session (bench/run sets one up). The prefix is made once and its wineserver
kept running, as Windows itself is up before anyone starts a program; each program is then
started RUNS times, alternating, and timed from exec to its window being mapped and viewable
on X. Prints the medians, the quartiles, the file sizes and the ratio with its bootstrap
interval (bench/ratio.py) and verdict against the start-up limit of the Linux benchmark.

Then the CPU time over IDLE seconds: of the floor, of Soravel.exe idle once its caret has
rested, of the floor again, of Soravel.exe counting down and of the floor counting down in two
labels more (COUNTDOWN), each program alone, and each with the wineserver's CPU time in the
same seconds, since Wine's server does part of every Windows program's waiting; each
Soravel.exe figure is set against the floor's just before it, with the Linux benchmark's
limits, and counting down against the counting floor's as well, with none."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import ratio
from programs import COUNTDOWN, cpu_ns
from screen import mapped_window

SORAVEL, FLOOR = sys.argv[1], sys.argv[2]
RUNS = int(os.environ.get("BENCH_WINE_RUNS", "80"))
IDLE = float(os.environ.get("BENCH_WINE_IDLE_SECONDS", "30"))
CARET_REST = float(os.environ.get("BENCH_CARET_REST_SECONDS", "13"))
LIMIT = 1.05  # bench.py's limits: start-up, idle and counting down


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


def wineserver_pid(prefix):
    """The wineserver that serves the prefix: the one started with it in its environment."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as comm:
                if not comm.read().startswith("wineserver"):
                    continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if f"WINEPREFIX={prefix}".encode() in environ.read().split(b"\0"):
                    return int(entry)
        except OSError:
            continue
    raise RuntimeError("the prefix's wineserver is not running")


def start_countdown(window):
    """Types 30 into the focused minutes box and clicks 禁煙スタート, below the menu bar over
    the 161-pixel client area. Wine takes input from the X server's test extension, not
    from events sent to its windows, and only once the program has taken the focus a moment
    after its window shows; keys that come sooner are lost, and the start's message box
    would be measured instead."""
    menu_bar = window.get_geometry().height - 161
    subprocess.run(["xdotool", "windowactivate", "--sync", str(window.id)], check=True)
    time.sleep(2)
    subprocess.run(["xdotool", "type", "--delay", "100", "30"], check=True)
    subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "240",
                    str(menu_bar + 100), "click", "1"], check=True)
    time.sleep(1)
    refused = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^禁煙時間の入力$"],
                             capture_output=True, text=True).stdout
    if refused.strip():
        raise RuntimeError("the countdown did not start: the minutes did not reach the box")


def idle_cpu_ms(path, env, server, counting=False, arguments=()):
    """CPU milliseconds of the program and of the wineserver over IDLE seconds."""
    began = time.perf_counter()
    process = subprocess.Popen(["wine", path, *arguments], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while (window := mapped_window(process.pid)) is None:
            if time.perf_counter() - began > 60:
                raise RuntimeError(f"{path} showed no window under Wine")
            time.sleep(0.01)
        if counting:
            start_countdown(window)
            time.sleep(2)
        else:
            subprocess.run(["xdotool", "windowactivate", "--sync", str(window.id)], check=True)
            time.sleep(CARET_REST)
        before = cpu_ns(process.pid) + cpu_ns(server)
        time.sleep(IDLE)
        return (cpu_ns(process.pid) + cpu_ns(server) - before) / 1e6
    finally:
        process.kill()
        process.wait()
        time.sleep(0.5)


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
        server = wineserver_pid(prefix)
        idle = {}
        for name in ("idle", "counting"):
            idle[(name, "floor")] = idle_cpu_ms(FLOOR, env, server)
            idle[(name, "soravel")] = idle_cpu_ms(SORAVEL, env, server, name == "counting")
        idle[("counting", "counting floor")] = idle_cpu_ms(FLOOR, env, server,
                                                           arguments=COUNTDOWN)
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
    for name, label in (("idle", "idle CPU"), ("counting", "idle CPU, counting down")):
        ours, floor = idle[(name, "soravel")], idle[(name, "floor")]
        mark = "  MISSED" if ours > LIMIT * floor else ""
        print(f"{label + f' (ms CPU in {IDLE:.0f} s)':40.40}{ours:12.1f}{floor:12.1f}"
              f"{ours / floor:8.2f}{LIMIT:8.2f}{mark}")
    ours, floor = idle[("counting", "soravel")], idle[("counting", "counting floor")]
    print(f"{'against the counting floor (no limit)':40}{ours:12.1f}{floor:12.1f}"
          f"{ours / floor:8.2f}")
    sizes = [os.path.getsize(path) / 1e6 for path in (SORAVEL, FLOOR)]
    print(f"{'file size (MB, no limit)':40}{sizes[0]:12.1f}{sizes[1]:12.1f}"
          f"{sizes[0] / sizes[1]:8.2f}")
    spread = [statistics.quantiles(times[path], n=4) for path in (SORAVEL, FLOOR)]
    print(f"start-up quartiles, ms: Soravel.exe {spread[0][0]:.1f}-{spread[0][2]:.1f}, "
          f"floor.exe {spread[1][0]:.1f}-{spread[1][2]:.1f}")
    missed = ratio.verdict(low, high, LIMIT) == "MISSED" or any(
        idle[(name, "soravel")] > LIMIT * idle[(name, "floor")] for name in ("idle", "counting"))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
