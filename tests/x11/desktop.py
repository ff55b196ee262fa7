# SPDX-License-Identifier: MIT
"""What the X11 tests need of the desktop: starting the program, finding its windows, reading
and pressing its controls through the accessibility layer, and cleaning up after it."""

import glob
import os
import resource
import signal
import subprocess
import time
import warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)

import pyatspi  # noqa: E402


def wait_for(condition, timeout=10.0, interval=0.1, what="condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(interval)


def faketime_library():
    """libfaketime's library for LD_PRELOAD, the one that is safe in a threaded program."""
    found = glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1")
    if not found:
        raise AssertionError("libfaketime is not installed")
    return found[0]


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, timeout=10).stdout


class Program:
    """One started instance of the program, ended when the test is done with it."""

    def __init__(self, path, env=None, stderr=subprocess.DEVNULL, cwd=None, args=(), limits=None,
                 preexec_fn=None):
        """limits: resource limits to start it with, {resource.RLIMIT_...: value};
        preexec_fn: run in the child before the program, after the limits are set."""
        def before():
            for name, value in (limits or {}).items():
                resource.setrlimit(name, (value, value))
            if preexec_fn:
                preexec_fn()
        self.process = subprocess.Popen([path, *args], env=env or os.environ.copy(), cwd=cwd,
                                        stdout=subprocess.DEVNULL, stderr=stderr,
                                        preexec_fn=before if limits or preexec_fn else None)

    @property
    def pid(self):
        return self.process.pid

    def visible_windows(self):
        # xdotool's --pid also matches windows that carry no _NET_WM_PID at all.
        out = run("xdotool", "search", "--onlyvisible", "--pid", str(self.pid), "--name", ".")
        return [int(w) for w in out.split() if window_pid(int(w)) == self.pid]

    def accessible(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None

    def top_levels(self, role):
        app = self.accessible()
        if app is None:
            return []
        # A window that closes meanwhile (a box being answered) is gone from one call to the
        # next: each child is asked for once, and one that is gone is not among them.
        found = []
        for i in range(app.childCount):
            try:
                child = app.getChildAtIndex(i)
                if child is not None and child.getRoleName() == role:
                    found.append(child)
            except Exception:
                continue
        return found

    def main_window(self, timeout=10.0):
        """The main window's frame, once the program shows it."""
        return wait_for(lambda: self.top_levels("frame"), timeout=timeout,
                        what="the main window")[0]

    def message_box(self):
        """The first message box the program shows, or None."""
        boxes = self.top_levels("alert") + self.top_levels("dialog")
        return boxes[0] if boxes else None

    def exited(self):
        return self.process.poll() is not None

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)


def start(test, path, **kwargs):
    """Starts the program for a test, which ends it once the test is done (after its
    tearDown); the arguments are Program's."""
    program = Program(path, **kwargs)
    test.addCleanup(program.end)
    return program


def end_processes(processes):
    """Asks each process still running to end, all at once, and kills any that has not
    ended five seconds later."""
    for process in processes:
        if process is not None and process.poll() is None:
            process.terminate()
    for process in processes:
        if process is None:
            continue
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=5)


def window_pid(window_id):
    out = run("xprop", "-id", str(window_id), "_NET_WM_PID")
    _, _, value = out.partition("=")
    return int(value) if value.strip().isdigit() else None


def find(node, predicate):
    """The first node below `node` (itself included) that satisfies `predicate`."""
    if node is None:
        return None
    if predicate(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), predicate)
        if found is not None:
            return found
    return None


def texts(node):
    found = []
    if node is None:
        return found
    if node.name:
        found.append(node.name)
    for i in range(node.childCount):
        found += texts(node.getChildAtIndex(i))
    return found


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def press(node):
    node.queryAction().doAction(0)


def start_one_minute(frame):
    """Types 1 into the minutes box and presses 禁煙スタート; returns the button and the moment
    it was pressed, once the window shows the running look."""
    find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText().setTextContents("1")
    start = find(frame, lambda n: n.name == "禁煙スタート")
    started = time.monotonic()
    press(start)
    wait_for(lambda: not start.getState().contains(pyatspi.STATE_ENABLED), what="running look")
    return start, started


def window_geometry(window_id, *flags):
    """Position and size of an X window's client area, on the root window; with "-frame",
    of the window manager's frame around it."""
    out = run("xwininfo", *flags, "-id", str(window_id))
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def kill_hard(program):
    os.kill(program.pid, signal.SIGKILL)
    program.process.wait(timeout=10)


def net_wm_state(window_id):
    return run("xprop", "-id", str(window_id), "_NET_WM_STATE")


def active_window():
    out = run("xprop", "-root", "_NET_ACTIVE_WINDOW")
    return int(out.split()[-1], 16)


def menu_item(frame, caption):
    """The menu bar's item with this caption (not the check box that shares it)."""
    bar = find(frame, lambda n: n.getRole() == pyatspi.ROLE_MENU_BAR)
    return find(bar, lambda n: n.name == caption and n.getRole() in (
        pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM))


def is_checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def frame_geometry(window_id):
    """Position and size of the window manager's frame around an X window, from the client
    area and the frame extents the window manager publishes."""
    x, y, width, height = window_geometry(window_id)
    out = run("xprop", "-id", str(window_id), "_NET_FRAME_EXTENTS")
    _, _, value = out.partition("=")
    if not value.strip():
        return None
    left, right, top, bottom = (int(v) for v in value.split(","))
    return x - left, y - top, width + left + right, height + top + bottom


def work_area():
    """The part of the screen the window manager leaves to windows: x, y, width, height."""
    out = run("xprop", "-root", "_NET_WORKAREA")
    _, _, value = out.partition("=")
    return tuple(int(v) for v in value.split(",")[:4])
