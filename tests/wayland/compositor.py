# SPDX-License-Identifier: MIT
"""Headless Wayland compositors for the desktop tests: sway (wlroots) and weston, each with
or without Xwayland, started in the caller's runtime folder and ended with every process
they started. Run as a program, it runs one command under a headless sway."""

import json
import os
import re
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x11"))
from desktop import wait_for  # noqa: E402


# The user a compositor that refuses root runs as, where the tests run as root.
NOBODY = 65534


class Compositor:
    """One compositor; `env` is what a client started under it needs."""

    name = "compositor"

    def __init__(self, xwayland, owner=None):
        self.xwayland = xwayland
        # The compositor's own folder: its sockets, configuration and log. A compositor that
        # runs as another user owns it, where the caller, root, reaches it still.
        if owner is None:
            self.folder = tempfile.mkdtemp(prefix=f"{self.name}-",
                                           dir=os.environ["XDG_RUNTIME_DIR"])
        else:
            self.folder = tempfile.mkdtemp(prefix=f"soravel-{self.name}-")
            os.chown(self.folder, owner, owner)
        self.log = open(os.path.join(self.folder, "log"), "w")
        self.process = None
        self.env = {}

    def client_env(self, **changes):
        """The caller's environment for a client of this compositor, with `changes` (None
        removes a variable)."""
        env = os.environ.copy()
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK"):
            env.pop(name, None)
        env.update(self.env)
        for name, value in changes.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def _start(self, command, env):
        # A session of its own, so that Xwayland and the compositor's helpers end with it.
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT,
                                        start_new_session=True)

    def end(self):
        if self.process is not None:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait(timeout=5)
            self.process = None
        self._remove_stale_x_display()
        self.log.close()
        subprocess.run(["rm", "-rf", self.folder], check=False)

    def _remove_stale_x_display(self):
        """Xwayland's lock and socket, where the compositor was ended before it could
        remove them."""
        number = self.env.get("DISPLAY", "").lstrip(":")
        if not number.isdigit():
            return
        lock = f"/tmp/.X{number}-lock"
        try:
            with open(lock) as f:
                os.kill(int(f.read().strip()), 0)
            return
        except (OSError, ValueError):
            pass
        for path in (lock, f"/tmp/.X11-unix/X{number}"):
            try:
                os.unlink(path)
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end()


class Sway(Compositor):
    """sway 1.7 or later, headless, with a 1600 x 1000 output. `activation` is what it does
    when a client asks for activation: "urgent" (its default) or "focus"."""

    name = "sway"

    def __init__(self, xwayland=False, activation="urgent"):
        # sway refuses to run as root: as root it runs as nobody. (A user namespace of its own
        # would do, but none can be made in a chroot.)
        owner = NOBODY if os.geteuid() == 0 else None
        super().__init__(xwayland, owner)
        recorded = os.path.join(self.folder, "env")
        config = os.path.join(self.folder, "config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution 1600x1000\n")
            f.write(f"xwayland {'enable' if xwayland else 'disable'}\n")
            f.write(f"focus_on_window_activation {activation}\n")
            # What sway gives its clients, as soon as it takes them.
            f.write(f"exec printf '%s\\n' \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$SWAYSOCK\""
                    f" > {recorded}.new && mv {recorded}.new {recorded}\n")
        env = os.environ.copy()
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "LD_PRELOAD"):
            env.pop(name, None)
        env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman", XDG_RUNTIME_DIR=self.folder)
        command = ["sway", "-c", config]
        if owner is not None:
            env["HOME"] = self.folder
            command = ["setpriv", f"--reuid={owner}", f"--regid={owner}", "--clear-groups",
                       "--"] + command
        self._start(command, env)
        try:
            lines = wait_for(lambda: self._recorded(recorded), what="sway to start")
        except AssertionError:
            self.end()
            raise
        # The socket by its whole path: it lies outside the clients' runtime folder.
        self.env = {"WAYLAND_DISPLAY": os.path.join(self.folder, lines[0]),
                    "SWAYSOCK": lines[2]}
        if xwayland:
            self.env["DISPLAY"] = lines[1]
            if owner is not None:
                self._let_root_into_xwayland(owner)

    def _let_root_into_xwayland(self, owner):
        """Xwayland takes only its own user's clients: its user lets root in too, as
        `xhost +si:localuser:root` would (the first connection starts Xwayland)."""
        grant = ("from Xlib import X, display\n"
                 "d = display.Display()\n"
                 "d.change_hosts(X.HostInsert, 5, b'localuser\\0root')\n"
                 "d.sync()\n")
        env = dict(os.environ, DISPLAY=self.env["DISPLAY"], HOME=self.folder)
        env.pop("LD_PRELOAD", None)
        try:
            subprocess.run(["setpriv", f"--reuid={owner}", f"--regid={owner}", "--clear-groups",
                            "--", "/usr/bin/python3", "-c", grant], env=env, check=True,
                           timeout=20, stdout=self.log, stderr=subprocess.STDOUT)
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
            self.end()
            raise

    def _recorded(self, path):
        if self.process.poll() is not None:
            raise AssertionError(f"sway ended: {open(self.log.name).read()}")
        try:
            with open(path) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return None

    def views(self):
        """The windows sway manages: dicts with pid, app_id, name, shell, focused, urgent."""
        out = subprocess.run(["swaymsg", "-s", self.env["SWAYSOCK"], "-t", "get_tree"],
                             capture_output=True, text=True, timeout=10, check=True).stdout
        found = []

        def collect(node):
            if node.get("pid"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                collect(child)
        collect(json.loads(out))
        return found

    def version(self):
        """sway's version, as (major, minor)."""
        out = subprocess.run(["swaymsg", "-s", self.env["SWAYSOCK"], "-t", "get_version"],
                             capture_output=True, text=True, timeout=10, check=True).stdout
        answer = json.loads(out)
        return answer["major"], answer["minor"]

    def view_of(self, pid):
        views = [v for v in self.views() if v["pid"] == pid]
        return views[0] if views else None


class Weston(Compositor):
    """weston 10 or later, headless, with a 1600 x 1000 output."""

    name = "weston"

    def __init__(self, xwayland=False):
        super().__init__(xwayland)
        socket = f"soravel-{os.path.basename(self.folder)}"
        command = ["weston", "--backend=headless-backend.so", "--width=1600", "--height=1000",
                   "--no-config", f"--socket={socket}", "--idle-time=0"]
        if xwayland:
            command.append("--xwayland")
        env = os.environ.copy()
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "LD_PRELOAD"):
            env.pop(name, None)
        self._start(command, env)
        self.env = {"WAYLAND_DISPLAY": socket}
        try:
            wait_for(lambda: self._ready(socket), what="weston to start")
            if xwayland:
                self.env["DISPLAY"] = wait_for(self._x_display, what="weston's Xwayland")
        except AssertionError:
            self.end()
            raise

    def _log(self):
        self.log.flush()
        with open(self.log.name) as f:
            return f.read()

    def _ready(self, socket):
        if self.process.poll() is not None:
            raise AssertionError(f"weston ended: {self._log()}")
        return os.path.exists(os.path.join(os.environ["XDG_RUNTIME_DIR"], socket))

    def _x_display(self):
        found = re.search(r"xserver listening on display (:\d+)", self._log())
        return found.group(1) if found else None


if __name__ == "__main__":
    # compositor.py COMMAND...: runs COMMAND as a client of a headless sway, without Xwayland.
    with Sway() as sway:
        status = subprocess.run(sys.argv[1:], env=sway.client_env()).returncode
    sys.exit(status)
