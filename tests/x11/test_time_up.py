# SPDX-License-Identifier: MIT
"""The countdown keeps to real time while the program is stopped and while the wall clock is
set, and at zero it plays the alarm through a real PulseAudio server; without a server it ends
as before and says nothing."""

import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import pyatspi

from desktop import Program, find, press, wait_for

PROGRAM = sys.argv.pop(1)
RATE = 8000  # recorded samples a second, mono
CHUNK = RATE // 20  # 50 ms
LOUD = 200  # peak sample value that counts as sound; the null sink is silent at 0


def faketime_library():
    found = glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1")
    if not found:
        raise AssertionError("libfaketime is not installed")
    return found[0]


class SoundServer:
    """A PulseAudio server of the test's own whose only output is a null sink, and a recorder
    on that sink's monitor that notes when each 50 ms of sound arrived and how loud it was."""

    def __init__(self):
        self.home = tempfile.mkdtemp()
        os.chmod(self.home, 0o700)
        self.address = f"unix:{self.home}/native"
        env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.home,
                   PULSE_RUNTIME_PATH=f"{self.home}/runtime",
                   PULSE_STATE_PATH=f"{self.home}/state")
        # -n: no default script, so nothing but the null sink and the socket. As root the
        # server warns that it is meant for a user session and runs anyway.
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--system=false", "--exit-idle-time=-1",
             "--use-pid-file=no", "--load=module-null-sink sink_name=alarm",
             f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.home}/native"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.recorder = None
        # The test's own clients keep their files in the server's folder too.
        self.client_env = dict(os.environ, HOME=self.home)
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

    def end(self):
        for process in (self.recorder, self.server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=5)
        shutil.rmtree(self.home, ignore_errors=True)


def remaining(frame):
    """The time left as the window shows it: (minutes, seconds), read from the labels of the
    remaining-time row, left to right: 残り時間, minutes, 分, seconds, 秒."""
    seconds_word = find(frame, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name == "秒")
    row_y = seconds_word.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y
    labels = []

    def collect(node):
        if node is None:
            return
        if node.getRole() == pyatspi.ROLE_LABEL:
            e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if e.y == row_y:
                labels.append((e.x, node.name))
        for i in range(node.childCount):
            collect(node.getChildAtIndex(i))

    collect(frame)
    names = [name for _, name in sorted(labels)]
    assert names[0] == "残り時間" and names[2] == "分" and names[4] == "秒", names
    # The values are named with their caption and unit: "残り時間 9 分", "59 秒".
    minutes = re.fullmatch(r"残り時間 (\d+) 分", names[1])
    seconds = re.fullmatch(r"(\d+) 秒", names[3])
    assert minutes and seconds, names
    return int(minutes.group(1)), int(seconds.group(1))


def clock_label(frame):
    found = find(frame, lambda n: n.getRole() == pyatspi.ROLE_LABEL
                 and re.fullmatch(r"現在の時刻 \d\d:\d\d:\d\d", n.name or ""))
    return found.name.split()[-1]


def seconds_of_day(text):
    hours, minutes, seconds = (int(part) for part in text.split(":"))
    return hours * 3600 + minutes * 60 + seconds


def files_under(folder):
    return sorted(os.path.join(d, f) for d, _, files in os.walk(folder) for f in files)


def start_one_minute(frame):
    find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText().setTextContents("1")
    start = find(frame, lambda n: n.name == "禁煙スタート")
    started = time.monotonic()
    press(start)
    wait_for(lambda: not start.getState().contains(pyatspi.STATE_ENABLED), what="running look")
    return start, started


class TimeUpTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.program = None
        self.sound = None

    def tearDown(self):
        if self.program is not None:
            if self.program.process.poll() is None:
                os.kill(self.program.pid, signal.SIGCONT)
            self.program.end()
        if self.sound is not None:
            self.sound.end()
        shutil.rmtree(self.work, ignore_errors=True)

    def test_stopped_and_clock_set_it_ends_on_time_with_a_sound(self):
        self.sound = SoundServer()
        # The wall clock as the program sees it comes from a file; the clocks that only move
        # forward stay the machine's own.
        wall = os.path.join(self.work, "wall-clock")
        with open(wall, "w", encoding="ascii") as offset:
            offset.write("+0\n")
        env = dict(os.environ, PULSE_SERVER=self.sound.address, LD_PRELOAD=faketime_library(),
                   FAKETIME_TIMESTAMP_FILE=wall, FAKETIME_CACHE_DURATION="1",
                   FAKETIME_DONT_FAKE_MONOTONIC="1")
        self.program = Program(PROGRAM, env=env)
        frame = wait_for(lambda: self.program.top_levels("frame"), what="main window")[0]
        home_before = files_under(os.environ["HOME"])
        start, started = start_one_minute(frame)

        # The user sets the clock an hour ahead: the clock label follows, the countdown not.
        time.sleep(5)
        with open(wall, "w", encoding="ascii") as offset:
            offset.write("+3600\n")
        time.sleep(3)
        shown = seconds_of_day(clock_label(frame))
        expected = (seconds_of_day(time.strftime("%H:%M:%S", time.localtime())) + 3600) % 86400
        self.assertLessEqual(min(abs(shown - expected), 86400 - abs(shown - expected)), 2)
        minutes, seconds = remaining(frame)
        left = 60 - (time.monotonic() - started)
        self.assertEqual(minutes, 0)
        self.assertLessEqual(abs(seconds - left), 1.5, (seconds, left))

        # Stopped for ten seconds in the middle, as a debugger or a frozen session would.
        wait_for(lambda: time.monotonic() - started >= 20, timeout=30)
        os.kill(self.program.pid, signal.SIGSTOP)
        time.sleep(10)
        os.kill(self.program.pid, signal.SIGCONT)
        time.sleep(2)
        minutes, seconds = remaining(frame)
        left = 60 - (time.monotonic() - started)
        self.assertEqual(minutes, 0)
        self.assertLessEqual(abs(seconds - left), 1.5, (seconds, left))
        self.assertEqual(self.sound.loud_moments(), [])

        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), timeout=45,
                 interval=0.05, what="zero")
        ended = time.monotonic()
        self.assertLessEqual(abs(ended - started - 60), 1, ended - started)
        self.assertEqual(remaining(frame), (0, 0))

        wait_for(self.sound.loud_moments, timeout=5, what="the alarm on the sound server")
        first = self.sound.loud_moments()[0]
        self.assertLessEqual(abs(first - ended), 2, first - ended)
        # Reaching the sound server leaves nothing behind in the home folder.
        written = [path for path in files_under(os.environ["HOME"]) if path not in home_before]
        self.assertEqual(written, [])

    def test_without_a_sound_server_it_ends_as_before_and_says_nothing(self):
        # An empty runtime folder and no server named: nothing to reach, and nothing to be
        # started on the program's behalf.
        client = os.path.join(self.work, "client.conf")
        with open(client, "w", encoding="ascii") as conf:
            conf.write("autospawn = no\n")
        runtime = os.path.join(self.work, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, PULSE_CLIENTCONFIG=client,
                   LD_PRELOAD=faketime_library(), FAKETIME="+0 x20")
        env.pop("PULSE_SERVER", None)
        errors = open(os.path.join(self.work, "stderr"), "w+b")
        self.addCleanup(errors.close)
        self.program = Program(PROGRAM, env=env, stderr=errors)
        frame = wait_for(lambda: self.program.top_levels("frame"), what="main window")[0]
        start, _ = start_one_minute(frame)
        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), timeout=30,
                 what="zero")
        self.assertEqual(remaining(frame), (0, 0))
        time.sleep(1)
        self.assertIsNone(self.program.process.poll())
        self.program.end()
        errors.seek(0)
        self.assertEqual(errors.read().decode(errors="replace"), "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
