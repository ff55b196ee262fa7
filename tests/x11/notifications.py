# SPDX-License-Identifier: MIT
"""Notification servers for the X11 tests: the stand-in that a test drives
(notification_server.py), and the real servers of Debian's desktops, each started on the
test's own session bus and ended with the test."""

import json
import os
import subprocess
import sys
import threading

import pyatspi

from desktop import end_processes, run, texts, wait_for

SERVER = os.path.join(os.path.dirname(__file__), "notification_server.py")
NAME = "org.freedesktop.Notifications"


def name_owner():
    """The unique name of the connection that owns the notification service, or None. Asked
    of the bus itself: a call to the service would have the bus start a server."""
    out = run("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
              "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner", f"string:{NAME}")
    for line in out.splitlines():
        line = line.strip()
        if line.startswith('string "'):
            return line[8:-1]
    return None


def send_signal(signal_name, *values):
    """Sends one of the server's signals from a connection of its own, as any program on the
    bus can: "uint32:1", "string:stop"."""
    run("dbus-send", "--session", "--type=signal", "/org/freedesktop/Notifications",
        f"{NAME}.{signal_name}", *values)


class StandInServer:
    """notification_server.py on the session bus, with the calls it has seen."""

    def __init__(self, *arguments):
        self.process = subprocess.Popen([sys.executable, SERVER, *arguments],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, encoding="utf-8")
        self.calls = []
        threading.Thread(target=self._read, daemon=True).start()
        ready = wait_for(lambda: [c for c in list(self.calls) if c.get("ready")],
                         what="the stand-in server")
        self.name = ready[0]["name"]

    def _read(self):
        for line in self.process.stdout:
            self.calls.append(json.loads(line))

    def notified(self):
        return [call for call in list(self.calls) if call.get("call") == "Notify"]

    def answered(self):
        return [call["answered"] for call in list(self.calls) if "answered" in call]

    def closed(self):
        return [call["id"] for call in list(self.calls) if call.get("call") == "CloseNotification"]

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
        self.process.stdin.close()
        self.process.stdout.close()


class RealServer:
    """One of Debian's notification servers, started by the test rather than by the bus."""

    # Where Debian 12 and Debian 13 keep each.
    PLACES = {
        "notification-daemon": ["/usr/lib/notification-daemon/notification-daemon",
                                "/usr/libexec/notification-daemon/notification-daemon"],
        "mate-notification-daemon": ["/usr/lib/mate-notification-daemon/mate-notification-daemon",
                                     "/usr/libexec/mate-notification-daemon/"
                                     "mate-notification-daemon"],
    }

    def __init__(self, which):
        command = next(path for path in self.PLACES[which] if os.path.exists(path))
        self.process = subprocess.Popen([command], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.name = wait_for(name_owner, what=f"{which} on the bus")
        self.pid = self.process.pid

    def popups(self, text):
        """The server's popups that show `text`, as the accessibility layer has them."""
        desktop = pyatspi.Registry.getDesktop(0)
        found = []
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is None or app.get_process_id() != self.pid:
                    continue
            except Exception:
                continue
            for j in range(app.childCount):
                window = app.getChildAtIndex(j)
                if window is not None and any(text in t for t in texts(window)):
                    found.append(window)
        return found

    def end(self):
        end_processes([self.process])
