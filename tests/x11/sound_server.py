# SPDX-License-Identifier: MIT
"""A PulseAudio server of the test's own, with a recorder on its only sink, for the tests that
listen to the alarm."""

import os
import shutil
import subprocess
import tempfile
import threading
import time

from desktop import end_processes, wait_for

RATE = 8000  # recorded samples a second, mono
CHUNK = RATE // 20  # 50 ms
LOUD = 200  # peak sample value that counts as sound; the null sink is silent at 0


class SoundServer:
    """A PulseAudio server of the test's own whose only output is a null sink, and a recorder
    on that sink's monitor that notes when each 50 ms of sound arrived and how loud it was."""

    def __init__(self):
        self.home = tempfile.mkdtemp()
        os.chmod(self.home, 0o700)
        self.address = f"unix:{self.home}/native"
        # The server and the test's own clients keep their files (the server's cookie among
        # them) in the server's folder: the session's home stays as the program leaves it.
        # Kept off the session bus, where a server takes a name that a second server of the
        # same session would find taken and give up: a test may run several.
        own = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=f"{self.home}/config",
                   XDG_RUNTIME_DIR=self.home, PULSE_RUNTIME_PATH=f"{self.home}/runtime",
                   PULSE_STATE_PATH=f"{self.home}/state",
                   DBUS_SESSION_BUS_ADDRESS=f"unix:path={self.home}/no-bus")
        # -n: no default script, so nothing but the null sink and the socket. The socket
        # asks for a cookie or the credentials of the server's own user, as a desktop's
        # does. As root the server warns that it is meant for a user session and runs anyway.
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1",
             "--use-pid-file=no", "--load=module-null-sink sink_name=alarm",
             f"--load=module-native-protocol-unix auth-anonymous=0 socket={self.home}/native"],
            env=own, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.recorder = None
        self.client_env = own
        wait_for(lambda: subprocess.run(["pactl", "-s", self.address, "info"],
                                        capture_output=True, env=self.client_env,
                                        timeout=10).returncode == 0,
                 what="PulseAudio")
        sinks = subprocess.run(["pactl", "-s", self.address, "list", "short", "sinks"],
                               capture_output=True, text=True, env=self.client_env,
                               timeout=10).stdout.split("\n")
        assert [line.split("\t")[1] for line in sinks if line] == ["alarm"], sinks
        self.heard = []  # (monotonic time of arrival, peak)
        self.recorder = subprocess.Popen(
            ["parec", "-s", self.address, "-d", "alarm.monitor", "--raw", "--format=s16le",
             f"--rate={RATE}", "--channels=1", "--latency-msec=50"],
            env=self.client_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        while True:
            data = self.recorder.stdout.read(CHUNK * 2)
            if not data:
                return
            samples = memoryview(data[:len(data) // 2 * 2]).cast("h")
            self.heard.append((time.monotonic(), max((abs(v) for v in samples), default=0)))

    def loud_moments(self):
        return [when for when, peak in list(self.heard) if peak >= LOUD]

    def plays(self, gap=5):
        """The sounds heard, as (start, end) in monotonic time: loud moments less than `gap`
        seconds apart belong to one sound."""
        found = []
        for when in self.loud_moments():
            if found and when - found[-1][1] < gap:
                found[-1][1] = when
            else:
                found.append([when, when])
        return [tuple(play) for play in found]

    def end(self):
        end_processes([self.recorder, self.server])
        shutil.rmtree(self.home, ignore_errors=True)
