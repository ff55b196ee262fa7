# SPDX-License-Identifier: MIT
"""Start-up time, resident memory and idle CPU of SORAVEL against the toolkit's floor.

Run inside an X session (bench/run sets one up). Each program is started STARTUP_RUNS times,
alternating, and timed from exec to its window being mapped and viewable; the start-up verdict
holds only where the ratio's bootstrap interval (bench/ratio.py) lies wholly on one side of
the limit, and is "unclear" otherwise. Each is started RUNS times more for the CPU time to its
window and its resident memory one second after that. Then SORAVEL idles for IDLE seconds,
once without and once with a running countdown (one after the other: a second start is
refused), each time beside a floor program, and counting down beside a second floor as well,
one that counts down in two labels more (COUNTDOWN); the CPU time each used is read from the
kernel's scheduler statistics; IDLE_ROUNDS times over, the order of the starts reversed every
other round, and the medians taken, since one span of seconds can hold a wakeup that another
lacks. Idle, SORAVEL's window is active with the focus in the minutes box, and is measured
once the caret has rested (CARET_REST seconds after the start, past the blink timeout of a
desktop that publishes none, as this session's does not). Prints medians and the ratios to
the floor.

Last, where `perf` may profile the programs, each is started PROFILE_RUNS more times under
`perf record` up to its window, and the CPU time is told apart by where it was spent (the
kernel, the dynamic linker, the fonts, Qt, X11, ...): the table shows the median of each part
for both programs, and names the parts that cost SORAVEL the most over the floor. Those
samples are CPU time only; the start-up time above also holds the waits for the X server."""

import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

import ratio
from programs import COUNTDOWN, activate, cpu_ns, end, start, start_countdown

SORAVEL, FLOOR = sys.argv[1], sys.argv[2]
RUNS = int(os.environ.get("BENCH_RUNS", "10"))
STARTUP_RUNS = int(os.environ.get("BENCH_STARTUP_RUNS", "200"))
IDLE = float(os.environ.get("BENCH_IDLE_SECONDS", "60"))
IDLE_ROUNDS = int(os.environ.get("BENCH_IDLE_ROUNDS", "3"))
PROFILE_RUNS = int(os.environ.get("BENCH_PROFILE_RUNS", "7"))
PROFILE_HZ = 10000
LIMITS = {"start-up": 1.05, "memory": 1.10, "idle CPU": 1.05, "idle CPU, counting down": 1.05}
# GTK's blink timeout, which SORAVEL's caret keeps where the desktop publishes none, and a
# margin for the second on which the rest begins.
CARET_REST = float(os.environ.get("BENCH_CARET_REST_SECONDS", "13"))


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(l.split()[1]) for l in status if l.startswith("VmRSS:"))


# Where a sample's shared object belongs, first match wins.
PARTS = [
    ("kernel: exec, page faults, file reads", r"^\[kernel"),
    ("dynamic linking and relocation", r"^ld-linux"),
    ("fonts: fontconfig, FreeType, HarfBuzz", r"^lib(fontconfig|freetype|harfbuzz|expat|png16|brotli)"),
    ("Qt libraries and plugins", r"^lib(Qt6|q)"),
    ("X11 client libraries", r"^lib(X|xcb|xkb)"),
    ("C and C++ runtime", r"^lib(c|m|stdc\+\+|gcc_s)[.-]"),
    ("the program itself", r"^(soravel|soravel_floor)$"),
]


def part_of(dso):
    return next((name for name, pattern in PARTS if re.search(pattern, dso)), "other libraries")


def profile_once(path, data):
    """CPU milliseconds by part, from exec to the window, sampled by perf."""
    wrapper = ("perf", "record", "-q", "-F", str(PROFILE_HZ), "-o", data, "--")
    process, _, _ = start(path, wrapper)
    children = open(f"/proc/{process.pid}/task/{process.pid}/children").read().split()
    for child in children:
        os.kill(int(child), signal.SIGKILL)
    process.wait()
    report = subprocess.run(["perf", "report", "-i", data, "--stdio", "--sort", "dso",
                             "-F", "sample,dso"], capture_output=True, text=True).stdout
    parts = {}
    for line in report.splitlines():
        fields = line.split()
        if len(fields) == 2 and fields[0].isdigit():
            name = part_of(fields[1])
            parts[name] = parts.get(name, 0) + int(fields[0]) * 1000 / PROFILE_HZ
    return parts


def profile():
    """Median CPU ms by part for both programs, or None where perf cannot sample."""
    if shutil.which("perf") is None or PROFILE_RUNS == 0:
        return None
    folder = tempfile.mkdtemp()
    data = os.path.join(folder, "perf.data")
    samples = {SORAVEL: [], FLOOR: []}
    try:
        for _ in range(PROFILE_RUNS):
            for path in (FLOOR, SORAVEL):
                samples[path].append(profile_once(path, data))
    except (OSError, RuntimeError) as error:
        print(f"\n(the start-up profile stopped: {error})")
        return None
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    names = {name for runs in samples.values() for run in runs for name in run}
    return {name: tuple(statistics.median(run.get(name, 0) for run in samples[path])
                        for path in (SORAVEL, FLOOR)) for name in names}


def print_profile(parts):
    if parts is None:
        print("\n(no start-up profile: perf is missing or may not sample here)")
        return
    print(f"\nCPU to the window by part, medians of {PROFILE_RUNS} profiled starts, ms")
    print(f"{'':40}{'SORAVEL':>10}{'floor':>10}{'extra':>8}")
    rows = sorted(parts.items(), key=lambda item: item[1][0] - item[1][1], reverse=True)
    for name, (ours, floor) in rows:
        print(f"{name:40.40}{ours:10.1f}{floor:10.1f}{ours - floor:+8.1f}")
    largest = [f"{name} ({ours:.1f} ms, {ours - floor:+.1f})" for name, (ours, floor) in rows[:3]]
    print("largest start-up costs over the floor: " + "; ".join(largest))


CLOCK_SECONDS = float(os.environ.get("BENCH_CLOCK_SECONDS", "30"))


def clock_lag():
    """How long after the turn of each second SORAVEL's clock label reaches the screen, as
    the X server records its repaints: (median ms, maximum ms, turns seen) over
    CLOCK_SECONDS, idle."""
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "x11"))
    from clock_watch import RepaintWatch, lag_ms
    process, window, _ = start(SORAVEL)
    try:
        # The clock's corner of the client area below the menu bar (the time-left labels
        # lie lower, the minutes box with its blinking cursor further left).
        menu_bar = window.get_geometry().height - 161
        watch = RepaintWatch(window.id, (250, menu_bar, 102, 17))
        time.sleep(1.5)
        lags = [lag_ms(when) for when in watch.changes(CLOCK_SECONDS)[0]]
        watch.close()
    finally:
        end(process)
    if not lags:
        return None
    return statistics.median(lags), max(lags), len(lags)


def print_clock_lag(lag):
    if lag is None:
        print("clock label: no repaint seen")
        return
    median, largest, turns = lag
    print(f"clock label behind the second, ms: median {median:.1f}, max {largest:.1f} "
          f"({turns} turns in {CLOCK_SECONDS:.0f} s)")


def startup_samples():
    """Milliseconds to the window over STARTUP_RUNS alternating starts of each program."""
    times = {SORAVEL: [], FLOOR: []}
    failed = 0
    while len(times[SORAVEL]) < STARTUP_RUNS:
        pair = {}
        try:
            for path in (FLOOR, SORAVEL):
                process, _, elapsed = start(path)
                pair[path] = elapsed * 1000
                end(process)
                time.sleep(0.1)  # the X server forgets the last window
        except RuntimeError as error:
            # A start stuck behind another program (one rebuilding the font caches, say)
            # times the machine, not the program: the pair is started again.
            failed += 1
            if failed > 3:
                raise
            print(f"({error}; the pair is started again)", file=sys.stderr)
            continue
        for path, elapsed in pair.items():
            times[path].append(elapsed)
    return times


def startup_verdict(times):
    """The start-up ratio's verdict with its interval, as the table's last column shows it."""
    _, low, high = ratio.median_ratio(times[SORAVEL], times[FLOOR])
    return f"{ratio.verdict(low, high, LIMITS['start-up'])} ({low:.2f}-{high:.2f})"


def main():
    samples = {path: {"memory": [], "cpu": []} for path in (SORAVEL, FLOOR)}
    for _ in range(2):  # warm the caches: the first start of anything reads the disk
        for path in (FLOOR, SORAVEL):
            end(start(path)[0])
    startup = startup_samples()
    for _ in range(RUNS):
        for path in (FLOOR, SORAVEL):
            process, _, _ = start(path)
            samples[path]["cpu"].append(cpu_ns(process.pid) / 1e6)
            time.sleep(1)
            samples[path]["memory"].append(resident_kib(process.pid) / 1024)
            end(process)

    # One SORAVEL at a time, since a second start of the same user's is refused, each beside
    # a floor program idling through the same seconds.
    spans = {}
    for round_ in range(IDLE_ROUNDS):
        for name in ("idle", "counting"):
            order = [("floor", FLOOR, ()), (name, SORAVEL, ())]
            if name == "counting":
                order.insert(1, ("counting floor", FLOOR, COUNTDOWN))
            if round_ % 2:
                order.reverse()
            programs = {key: start(path, arguments=arguments) for key, path, arguments in order}
            if name == "counting":
                start_countdown(programs[name][1])
                time.sleep(2)
            else:
                activate(programs[name][1])
                time.sleep(CARET_REST)
            before = {key: cpu_ns(p[0].pid) for key, p in programs.items()}
            time.sleep(IDLE)
            for key, p in programs.items():
                spans.setdefault((name, key), []).append((cpu_ns(p[0].pid) - before[key]) / 1e6)
                end(p[0])
    idle = {key: statistics.median(values) for key, values in spans.items()}

    floor_memory = statistics.median(samples[FLOOR]["memory"])
    rows = [
        ("start-up", "ms to window", statistics.median(startup[SORAVEL]),
         statistics.median(startup[FLOOR])),
        ("memory", "MiB resident", statistics.median(samples[SORAVEL]["memory"]), floor_memory),
        ("idle CPU", f"ms CPU in {IDLE:.0f} s", idle[("idle", "idle")],
         idle[("idle", "floor")]),
        ("idle CPU, counting down", f"ms CPU in {IDLE:.0f} s", idle[("counting", "counting")],
         idle[("counting", "floor")]),
        ("against the counting floor", "no limit", idle[("counting", "counting")],
         idle[("counting", "counting floor")]),
    ]
    print(f"{STARTUP_RUNS} starts each for the start-up, {RUNS} for the rest, medians; "
          f"idle over {IDLE:.0f} s, {IDLE_ROUNDS} times")
    print(f"{'':40}{'SORAVEL':>10}{'floor':>10}{'ratio':>8}{'limit':>8}")
    missed = 0
    for name, unit, ours, floor in rows:
        quotient = ours / floor if floor else float("inf")
        limit = LIMITS.get(name)
        if name == "start-up":
            mark = startup_verdict(startup)
        else:
            mark = "MISSED" if limit is not None and quotient > limit else ""
        missed += mark.startswith("MISSED")
        print(f"{name + ' (' + unit + ')':40.40}{ours:10.1f}{floor:10.1f}{quotient:8.2f}"
              f"{'' if limit is None else f'{limit:8.2f}'}{'  ' + mark if mark else ''}")
    # CPU up to the window varies far less than the time to it on a busy machine.
    cpu = [statistics.median(samples[path]["cpu"]) for path in (SORAVEL, FLOOR)]
    print(f"{'CPU to the window (ms, no limit)':40.40}{cpu[0]:10.1f}{cpu[1]:10.1f}"
          f"{cpu[0] / cpu[1]:8.2f}")
    spread = [statistics.quantiles(startup[path], n=4) for path in (SORAVEL, FLOOR)]
    print(f"start-up quartiles, ms: SORAVEL {spread[0][0]:.1f}-{spread[0][2]:.1f}, "
          f"floor {spread[1][0]:.1f}-{spread[1][2]:.1f}")
    print_clock_lag(clock_lag())
    print_profile(profile())
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
