# SPDX-License-Identifier: MIT
"""What a dock hears of the program on the session bus: the Unity launcher entry's Update
signal."""

import re
import subprocess
import threading


class DockListener:
    """Every Update signal of the launcher entry on the session bus, as a dock receives it:
    (app URI, {property: value})."""

    def __init__(self):
        self.monitor = subprocess.Popen(
            ["dbus-monitor", "--session",
             "type='signal',interface='com.canonical.Unity.LauncherEntry',member='Update'"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.updates = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        current = None
        key = None
        for line in self.monitor.stdout:
            line = line.strip()
            if line.startswith("signal ") and "member=Update" in line:
                current = [None, {}]
                self.updates.append(current)
                continue
            if current is None:
                continue
            text = re.fullmatch(r'string "(.*)"', line)
            value = re.fullmatch(r"variant\s+(double|boolean)\s+(\S+)", line)
            if text and current[0] is None:
                current[0] = text.group(1)
            elif text:
                key = text.group(1)
            elif value and key is not None:
                kind, raw = value.groups()
                current[1][key] = float(raw) if kind == "double" else raw == "true"
                key = None

    def seen(self):
        return [(uri, dict(properties)) for uri, properties in list(self.updates)]

    def end(self):
        self.monitor.terminate()
        self.monitor.wait(timeout=10)
        self.monitor.stdout.close()
