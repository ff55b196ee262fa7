# SPDX-License-Identifier: MIT
"""The countdown keeps to real time while the program is stopped and while the wall clock is
set, and at zero it plays the alarm through a real PulseAudio server, again and again until
the user answers; without a server it ends as before and says nothing, and a server that never
answers does not keep the program from ending."""

import math
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import wave

import pyatspi

from desktop import (Program, end_processes, faketime_library, find, run,
                     start_one_minute, wait_for)
from sound_server import SoundServer

PROGRAM = sys.argv.pop(1)
SETTINGS_PORTAL = os.path.join(os.path.dirname(__file__), "settings_portal.py")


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


def bus_has(name):
    return "boolean true" in run(
        "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
        "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}")


def xsettings_owned():
    from Xlib import display
    screen = display.Display()
    return screen.get_selection_owner(screen.intern_atom("_XSETTINGS_S0")) != 0


def files_under(folder):
    return sorted(os.path.join(d, f) for d, _, files in os.walk(folder) for f in files)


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
        frame = self.program.main_window()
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
        # Nobody answers: the sound again about 25 s after it ended, and only then.
        wait_for(lambda: len(self.sound.plays()) >= 2, timeout=40, interval=0.2,
                 what="the second alarm sound")
        (_, first_end), (second, _) = self.sound.plays()[:2]
        self.assertLessEqual(abs(second - first_end - 25), 2, second - first_end)
        self.assertEqual(frame.description,
                         "禁煙時間が終了しました。1 分 我慢できました。今日はじめての達成です。")
        # Reaching the sound server leaves nothing behind in the home folder, not even the
        # cookie file that PulseAudio's library writes where it finds none.
        written = [path for path in files_under(os.environ["HOME"]) if path not in home_before]
        self.assertEqual(written, [])
        self.assertFalse(os.path.exists(os.path.join(os.environ["XDG_CONFIG_HOME"], "pulse")))

    def test_a_key_press_answers_and_the_sound_stops_a_broken_theme_file_passed_over(self):
        self.sound = SoundServer()
        # The user's own theme holds a file that is no sound: the next data folder's plays.
        data = os.path.join(self.work, "data")
        theme = os.path.join(data, "sounds", "freedesktop", "stereo")
        os.makedirs(theme)
        with open(os.path.join(theme, "alarm-clock-elapsed.oga"), "wb") as broken:
            broken.write(b"not a sound" * 100)
        data_dirs = os.environ.get("XDG_DATA_DIRS") or "/usr/local/share:/usr/share"
        # Ten times as fast: the minute in 6 s, the 25 s pause in 2.5 s. The sound itself
        # plays at the sound server's pace.
        env = dict(os.environ, PULSE_SERVER=self.sound.address, LD_PRELOAD=faketime_library(),
                   FAKETIME="+0 x10", XDG_DATA_HOME=data, XDG_DATA_DIRS=data_dirs)
        self.program = Program(PROGRAM, env=env)
        frame = self.program.main_window()
        start, _ = start_one_minute(frame)
        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), timeout=30,
                 what="zero")
        wait_for(self.sound.loud_moments, timeout=5, what="the alarm on the sound server")
        self.assertEqual(frame.description,
                         "禁煙時間が終了しました。1 分 我慢できました。今日はじめての達成です。")
        # A key that does nothing else, into the window that the alarm brought forward.
        window = wait_for(self.program.visible_windows, what="the X window")[0]
        run("xdotool", "windowactivate", "--sync", str(window), "key", "shift")
        wait_for(lambda: frame.description == "F5 キーで残り時間を読み上げます。",
                 what="the description cleared")
        answered = time.monotonic()
        # Unanswered, the sound would come back within 7 s (a play of about 4 s, then the
        # pause); 10 s is about 100 s to the program.
        time.sleep(10)
        later = [when for when in self.sound.loud_moments() if when > answered + 0.7]
        self.assertEqual(later, [])

    def test_a_sound_server_that_restarts_is_heard_at_the_next_play(self):
        # The program reaches its sound server through a link that the test points at each
        # new server, as a restarted server takes the old one's path.
        servers = [SoundServer() for _ in range(4)]
        for server in servers:
            self.addCleanup(server.end)
        link = os.path.join(self.work, "native")

        def point_at(server):
            os.symlink(os.path.join(server.home, "native"), link + ".new")
            os.replace(link + ".new", link)

        def heard(server, after=0):
            return wait_for(lambda: [w for w in server.loud_moments() if w > after], timeout=10,
                            interval=0.05, what="the alarm on the server")[0]

        point_at(servers[0])
        env = dict(os.environ, PULSE_SERVER=f"unix:{link}", LD_PRELOAD=faketime_library(),
                   FAKETIME="+0 x10")
        self.program = Program(PROGRAM, env=env)
        frame = self.program.main_window()
        start_one_minute(frame)
        heard(servers[0])

        # A gap: the server goes in the middle of the sound, and the next one comes a moment
        # later. The next play, 25 s to the program after the one cut short, is heard.
        servers[0].end()
        cut = time.monotonic()
        time.sleep(0.3)
        point_at(servers[1])
        self.assertLess(heard(servers[1]) - cut, 5)

        # A handover: the next server is there before the last one goes.
        point_at(servers[2])
        servers[1].end()
        cut = time.monotonic()
        self.assertLess(heard(servers[2]) - cut, 5)
        window = wait_for(self.program.visible_windows, what="the X window")[0]
        run("xdotool", "windowactivate", "--sync", str(window), "key", "shift")
        wait_for(lambda: frame.description == "F5 キーで残り時間を読み上げます。", what="the answer")

        # While no alarm sounds, the server goes and another comes: the next alarm is heard.
        servers[2].end()
        time.sleep(0.3)
        point_at(servers[3])
        started = time.monotonic()
        start_one_minute(frame)
        self.assertLess(abs(heard(servers[3]) - started - 6), 2)

    def make_theme(self):
        """A theme of the user's, "mine", with no sounds of its own, that inherits from
        "short", whose alarm is a tone of half a second where the freedesktop theme's rings
        for five; gives the data folder that holds them."""
        data = os.path.join(self.work, "data")
        for theme, index in (("mine", "Inherits=short,freedesktop"),
                             ("short", "Directories=stereo\n\n[stereo]\nOutputProfile=stereo")):
            os.makedirs(os.path.join(data, "sounds", theme, "stereo"))
            with open(os.path.join(data, "sounds", theme, "index.theme"), "w",
                      encoding="utf-8") as text:
                text.write(f"[Sound Theme]\nName={theme}\n{index}\n")
        with wave.open(os.path.join(data, "sounds", "short", "stereo",
                                    "alarm-clock-elapsed.wav"), "wb") as tone:
            tone.setnchannels(1)
            tone.setsampwidth(2)
            tone.setframerate(8000)
            tone.writeframes(b"".join(
                int(12000 * math.sin(2 * math.pi * 440 * i / 8000)).to_bytes(2, "little", signed=True)
                for i in range(4000)))
        return data

    def test_the_sound_theme_the_desktop_names_is_played(self):
        self.sound = SoundServer()
        data = self.make_theme()
        home_before = files_under(os.environ["HOME"])

        def by_xsettings():
            config = os.path.join(self.work, "xsettingsd.conf")
            with open(config, "w", encoding="utf-8") as settings:
                settings.write('Net/SoundThemeName "mine"\nNet/ThemeName "Adwaita"\n')
            return [subprocess.Popen(["xsettingsd", "-c", config], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)], xsettings_owned

        def by_gnome_setting():
            # GNOME's own setting, as GNOME's settings portal serves it.
            portal = subprocess.Popen(
                [sys.executable, SETTINGS_PORTAL, "org.gnome.desktop.sound", "theme-name",
                 "mine"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            return [portal], lambda: bus_has("org.freedesktop.portal.Desktop")

        for name, settings in (("XSETTINGS", by_xsettings), ("GNOME's setting", by_gnome_setting)):
            with self.subTest(name):
                helpers, ready = settings()
                try:
                    wait_for(ready, what="the desktop's settings")
                    env = dict(os.environ, PULSE_SERVER=self.sound.address, XDG_DATA_HOME=data,
                               LD_PRELOAD=faketime_library(), FAKETIME="+0 x10")
                    self.program = Program(PROGRAM, env=env)
                    frame = wait_for(lambda: self.program.top_levels("frame"),
                                     what="main window")
                    heard = len(self.sound.plays(gap=1))
                    start_one_minute(frame[0])
                    wait_for(lambda: len(self.sound.plays(gap=1)) > heard + 1, timeout=20,
                             what="two plays of the alarm")
                    first = self.sound.plays(gap=1)[heard]
                    self.assertLess(first[1] - first[0], 1.5, "the theme's half-second tone")
                finally:
                    if self.program is not None:
                        self.program.end()
                        self.program = None
                    end_processes(helpers)
        # The sound was looked up without libcanberra's cache of events in the home folder.
        written = [path for path in files_under(os.environ["HOME"]) if path not in home_before]
        self.assertEqual(written, [])

    def test_a_sound_server_that_never_answers_does_not_hold_the_exit(self):
        # It takes the connection and says nothing, the way a hung server does.
        socket_path = os.path.join(self.work, "native")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(listener.close)
        listener.bind(socket_path)
        listener.listen(5)
        accepted = []
        threading.Thread(target=lambda: accepted.append(listener.accept()), daemon=True).start()
        env = dict(os.environ, PULSE_SERVER=f"unix:{socket_path}", LD_PRELOAD=faketime_library(),
                   FAKETIME="+0 x10")
        self.program = Program(PROGRAM, env=env)
        frame = self.program.main_window()
        start, _ = start_one_minute(frame)
        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), timeout=30,
                 what="zero")
        wait_for(lambda: accepted, what="the program on the socket")
        window = wait_for(self.program.visible_windows, what="the X window")[0]
        run("wmctrl", "-i", "-c", hex(window))
        closed = time.monotonic()
        wait_for(self.program.exited, timeout=10, interval=0.05, what="the end of the program")
        self.assertLess(time.monotonic() - closed, 1)
        self.assertEqual(self.program.process.returncode, 0)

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
        frame = self.program.main_window()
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
