# SPDX-License-Identifier: MIT
"""Starting the programs the Linux benchmarks measure, finding their CPU time and driving
SORAVEL's window, shared by bench.py and instructions.py."""

import atexit
import glob
import os
import shutil
import subprocess
import tempfile
import time

from screen import mapped_window

# The floor's argument for a countdown beside its clock, in labels of its own as in SORAVEL's
# window: against that floor, what SORAVEL spends counting down over the painting shows.
COUNTDOWN = ("--countdown",)

# Each start gets a runtime folder of its own, under one that goes with the benchmark.
_RUNTIME = tempfile.mkdtemp()
atexit.register(shutil.rmtree, _RUNTIME, ignore_errors=True)


def environment():
    env = dict(os.environ)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)  # measure the program, not the bridge
    env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(dir=_RUNTIME)
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    return env


def start(path, wrapper=(), timeout=20, arguments=()):
    """Starts path with its arguments (under the wrapper command, if any) and waits for its
    window: the process, the window and the seconds it took."""
    began = time.perf_counter()
    process = subprocess.Popen([*wrapper, path, *arguments], env=environment(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = process.pid
    while True:
        if wrapper and program == process.pid:
            children = open(f"/proc/{process.pid}/task/{process.pid}/children").read().split()
            program = int(children[0]) if children else process.pid
        window = mapped_window(program)
        if window is not None:
            return process, window, time.perf_counter() - began
        if process.poll() is not None:
            raise RuntimeError(f"{path} ended before its window showed")
        if time.perf_counter() - began > timeout:
            end(process)
            raise RuntimeError(f"{path} showed no window")
        time.sleep(0.001)


def end(process):
    process.kill()
    process.wait()


def cpu_ns(pid):
    """The CPU time of all the process's threads, from the kernel's scheduler statistics."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        with open(path) as stat:
            total += int(stat.read().split()[0])
    return total


def activate(window):
    """Gives the window the focus as the window manager does, which is no key or mouse press
    in it: the caret of its focused box blinks on only until it rests."""
    subprocess.run(["xdotool", "windowactivate", "--sync", str(window.id)], check=True)


def start_countdown(window):
    """Types 30 into the minutes box (focused at start) and clicks 禁煙スタート, below the
    menu bar over the 161-pixel client area."""
    menu_bar = window.get_geometry().height - 161
    activate(window)
    subprocess.run(["xdotool", "type", "--window", str(window.id), "30"], check=True)
    subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "240",
                    str(menu_bar + 100), "click", "1"], check=True)
