# SPDX-License-Identifier: MIT
"""The instructions SORAVEL and the floor program execute, counted by callgrind (valgrind):
from exec to the window's first paint, and over SPAN seconds idle and counting down, as
bench.py measures their CPU time. Unlike time, the counts hardly move with the machine's load,
so they compare two builds, or a build and the floor, on a busy machine; they leave out what
the kernel does for the programs (waking them, the X connection's traffic), which their CPU
time holds.

Run inside an X session (bench/run sets one up). Each program starts STARTS times under
callgrind, alternating, and is counted up to its window's first paint: the median count to
the window. Then both run side by side under callgrind and the counts of the same SPAN seconds
are taken, once with SORAVEL idle after its caret has rested and once counting down, when the
floor started with COUNTDOWN runs beside them too."""

import glob
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from programs import COUNTDOWN, activate, end, start, start_countdown

SORAVEL, FLOOR = sys.argv[1], sys.argv[2]
STARTS = int(os.environ.get("BENCH_CALLGRIND_STARTS", "3"))
SPAN = float(os.environ.get("BENCH_CALLGRIND_SECONDS", "30"))
CARET_REST = float(os.environ.get("BENCH_CARET_REST_SECONDS", "13"))
# Under callgrind a program runs some fifty times slower.
SLOW_START = 180
# Where Qt Widgets paints a window for the first time, in both programs.
FIRST_PAINT = "QWidgetRepaintManager::paintAndFlush*"


def retried(measure, *args):
    """The measure, tried again where a start failed: fifty times slower under callgrind, a
    program that has to rebuild the font caches (another program's installing fonts) can
    outlast its own limit for a first window and end."""
    for attempt in range(3):
        try:
            return measure(*args)
        except RuntimeError as error:
            if attempt == 2:
                raise
            print(f"({error}; measured again)", file=sys.stderr)
    return None


def callgrind(folder):
    # valgrind's debugger server, through which callgrind_control zeroes and dumps the counts,
    # keeps its pipes in the run's folder rather than in /tmp, where a run cut off leaves them.
    return ("valgrind", "--tool=callgrind", f"--vgdb-prefix={folder}/vgdb",
            f"--callgrind-out-file={folder}/out.%p")


def control(folder, action, pid):
    subprocess.run(["callgrind_control", f"--vgdb-prefix={folder}/vgdb", action, str(pid)],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def total(path):
    with open(path) as counts:
        for line in counts:
            if line.startswith(("totals:", "summary:")):
                return int(line.split()[1])
    raise RuntimeError(f"{path} holds no total")


def first_dump(folder, pid, timeout, what):
    """The count of the process's first dump, once callgrind has written it whole."""
    deadline = time.monotonic() + timeout
    while not (dumps := glob.glob(f"{folder}/out.{pid}.*")):
        if time.monotonic() > deadline:
            raise RuntimeError(f"callgrind wrote no counts for {what}")
        time.sleep(0.1)
    # The program writes the file before it goes on; half a second sees it whole.
    time.sleep(0.5)
    return total(min(dumps, key=lambda dump: int(dump.rsplit(".", 1)[1])))


def to_window(path, folder):
    """Instructions from exec to the window's first paint, where callgrind writes the counts
    so far. Ended when its window was mapped, a program had sometimes painted and sometimes
    not, some 14 million instructions either way."""
    wrapper = (*callgrind(folder), f"--dump-before={FIRST_PAINT}")
    process, _, _ = start(path, wrapper, SLOW_START)
    try:
        return first_dump(folder, process.pid, SLOW_START, f"{path}'s first paint")
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait()


def over_span(folder, counting):
    """Instructions of SORAVEL and the floor over the same SPAN seconds, and counting down,
    those of the counting floor as well."""
    runs = [("floor", FLOOR, ()), ("soravel", SORAVEL, ())]
    if counting:
        runs.insert(1, ("counting floor", FLOOR, COUNTDOWN))
    programs = {}
    try:
        for name, path, arguments in runs:
            programs[name] = start(path, callgrind(folder), SLOW_START, arguments)[:2]
        window = programs["soravel"][1]
        if counting:
            start_countdown(window)
            time.sleep(2)
        else:
            activate(window)
            time.sleep(CARET_REST)
        for process, _ in programs.values():
            control(folder, "--zero", process.pid)
        time.sleep(SPAN)
        for process, _ in programs.values():
            control(folder, "--dump", process.pid)
        # Each dump is written once the program next runs, within its second.
        return {name: first_dump(folder, process.pid, 30, f"the {name}")
                for name, (process, _) in programs.items()}
    finally:
        for process, _ in programs.values():
            end(process)


def main():
    if shutil.which("valgrind") is None:
        print("\n(no instruction counts: valgrind is missing)")
        return 0
    # The first start of anything in a fresh session reads the disk and fills caches (the
    # fonts' among them): not under callgrind.
    for path in (FLOOR, SORAVEL):
        end(start(path)[0])
    folder = tempfile.mkdtemp()
    try:
        starts = {SORAVEL: [], FLOOR: []}
        for _ in range(STARTS):
            for path in (FLOOR, SORAVEL):
                starts[path].append(retried(to_window, path, folder))
        idle = retried(over_span, folder, False)
        counting = retried(over_span, folder, True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    rows = [
        (f"to the first paint (median of {STARTS})", statistics.median(starts[SORAVEL]),
         statistics.median(starts[FLOOR])),
        (f"in {SPAN:.0f} idle seconds", idle["soravel"], idle["floor"]),
        (f"in {SPAN:.0f} seconds counting down", counting["soravel"], counting["floor"]),
        ("against the counting floor", counting["soravel"], counting["counting floor"]),
    ]
    print("\nInstructions executed (callgrind), millions")
    print(f"{'':40}{'SORAVEL':>10}{'floor':>10}{'ratio':>8}")
    for name, ours, floor in rows:
        print(f"{name:40.40}{ours / 1e6:10.2f}{floor / 1e6:10.2f}{ours / floor:8.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
