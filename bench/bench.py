# SPDX-License-Identifier: MIT
"""Start-up time, resident memory and idle CPU of SORAVEL against the toolkit's floor.

Run inside an X session (bench/run sets one up). Each program is started RUNS times,
alternating, and timed from exec to its window being mapped and viewable; resident memory is
read one second after that. Then one instance of each idles for IDLE seconds, SORAVEL twice
(without and with a running countdown), and the CPU time each used is read from the kernel's
scheduler statistics. Prints medians and the ratios to the floor."""

import glob
import os
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

SORAVEL, FLOOR = sys.argv[1], sys.argv[2]
RUNS = int(os.environ.get("BENCH_RUNS", "10"))
IDLE = float(os.environ.get("BENCH_IDLE_SECONDS", "60"))
LIMITS = {"start-up": 1.10, "memory": 1.10, "idle CPU": 1.5, "idle CPU, counting down": 1.5}

x = display.Display()
root = x.screen().root
CLIENT_LIST = x.intern_atom("_NET_CLIENT_LIST")
WM_PID = x.intern_atom("_NET_WM_PID")


def mapped_window(pid):
    clients = root.get_full_property(CLIENT_LIST, X.AnyPropertyType)
    for wid in (clients.value if clients else []):
        window = x.create_resource_object("window", wid)
        try:
            owner = window.get_full_property(WM_PID, X.AnyPropertyType)
            if owner and owner.value[0] == pid and \
                    window.get_attributes().map_state == X.IsViewable:
                return window
        except Exception:
            continue
    return None


def environment():
    env = dict(os.environ)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)  # measure the program, not the bridge
    env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp()  # each SORAVEL its own lock
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    return env


def start(path):
    began = time.perf_counter()
    process = subprocess.Popen([path], env=environment(), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    while True:
        window = mapped_window(process.pid)
        if window is not None:
            return process, window, time.perf_counter() - began
        if time.perf_counter() - began > 20:
            raise RuntimeError(f"{path} showed no window")
        time.sleep(0.001)


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(l.split()[1]) for l in status if l.startswith("VmRSS:"))


def cpu_ns(pid):
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        with open(path) as stat:
            total += int(stat.read().split()[0])
    return total


def end(process):
    process.kill()
    process.wait()


def start_countdown(window):
    """Types 30 into the minutes box (focused at start) and clicks 禁煙スタート."""
    geometry = window.get_geometry()
    menu_bar = geometry.height - 161
    subprocess.run(["xdotool", "windowactivate", "--sync", str(window.id)], check=True)
    subprocess.run(["xdotool", "type", "--window", str(window.id), "30"], check=True)
    subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "240",
                    str(menu_bar + 100), "click", "1"], check=True)


def main():
    samples = {path: {"start-up": [], "memory": []} for path in (SORAVEL, FLOOR)}
    for _ in range(2):  # warm the caches: the first start of anything reads the disk
        for path in (FLOOR, SORAVEL):
            end(start(path)[0])
    for _ in range(RUNS):
        for path in (FLOOR, SORAVEL):
            process, _, elapsed = start(path)
            time.sleep(1)
            samples[path]["start-up"].append(elapsed * 1000)
            samples[path]["memory"].append(resident_kib(process.pid) / 1024)
            end(process)

    idle = {}
    programs = {"floor": start(FLOOR), "idle": start(SORAVEL), "counting": start(SORAVEL)}
    start_countdown(programs["counting"][1])
    time.sleep(2)
    before = {name: cpu_ns(p[0].pid) for name, p in programs.items()}
    time.sleep(IDLE)
    for name, p in programs.items():
        idle[name] = (cpu_ns(p[0].pid) - before[name]) / 1e6
        end(p[0])

    floor_startup = statistics.median(samples[FLOOR]["start-up"])
    floor_memory = statistics.median(samples[FLOOR]["memory"])
    rows = [
        ("start-up", "ms to window", statistics.median(samples[SORAVEL]["start-up"]),
         floor_startup),
        ("memory", "MiB resident", statistics.median(samples[SORAVEL]["memory"]), floor_memory),
        ("idle CPU", f"ms CPU in {IDLE:.0f} s", idle["idle"], idle["floor"]),
        ("idle CPU, counting down", f"ms CPU in {IDLE:.0f} s", idle["counting"], idle["floor"]),
    ]
    print(f"{RUNS} starts each, medians; idle over {IDLE:.0f} s")
    print(f"{'':40}{'SORAVEL':>10}{'floor':>10}{'ratio':>8}{'limit':>8}")
    missed = 0
    for name, unit, ours, floor in rows:
        ratio = ours / floor if floor else float("inf")
        missed += ratio > LIMITS[name]
        print(f"{name + ' (' + unit + ')':40.40}{ours:10.1f}{floor:10.1f}{ratio:8.2f}"
              f"{LIMITS[name]:8.2f}{'  MISSED' if ratio > LIMITS[name] else ''}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
