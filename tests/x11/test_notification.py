# SPDX-License-Identifier: MIT
"""At zero the program posts a desktop notification: checked against a real notification
server (dunst) on the test's own session bus, and against a stand-in server that the test
drives, which invokes the notification's actions and closes it as a user would; the clock is
sped up by libfaketime."""

import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import pyatspi

from desktop import Program, faketime_library, find, press, run, wait_for
from sound_server import SoundServer

PROGRAM = sys.argv.pop(1)
TIME_UP = "禁煙時間が終了しました。"
# What the notification says at the first zero of the day, and at the second.
FIRST_ZERO = TIME_UP + "1 分 我慢できました。今日はじめての達成です。"
SECOND_ZERO = TIME_UP + "1 分 我慢できました。今日 2 回目、合計 2 分です。"
# What the window describes while no alarm is raised.
IDLE = "F5 キーで残り時間を読み上げます。"
SERVER = os.path.join(os.path.dirname(__file__), "notification_server.py")


class StandInServer:
    """notification_server.py on the session bus, with the calls it has seen."""

    def __init__(self, *capabilities):
        self.process = subprocess.Popen([sys.executable, SERVER, *capabilities],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, encoding="utf-8")
        self.calls = []
        threading.Thread(target=self._read, daemon=True).start()
        wait_for(lambda: {"ready": True} in self.calls, what="the stand-in server")

    def _read(self):
        for line in self.process.stdout:
            self.calls.append(json.loads(line))

    def notified(self):
        return [call for call in list(self.calls) if call.get("call") == "Notify"]

    def closed(self):
        return [call["id"] for call in list(self.calls) if call.get("call") == "CloseNotification"]

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def end(self):
        self.process.kill()
        self.process.wait(timeout=10)


def held_by_dunst():
    """Notifications dunst holds: on screen, waiting, or closed into its history."""
    return sum(int(run("dunstctl", "count", kind).strip() or 0)
               for kind in ("displayed", "waiting", "history"))


def notify_calls(log):
    """The arguments of each Notify call that dbus-monitor saw, as lines."""
    log.flush()
    with open(log.name, encoding="utf-8") as seen:
        text = seen.read()
    calls = []
    for block in text.split("method call")[1:]:
        if "member=Notify" in block.splitlines()[0]:
            calls.append([line.strip() for line in block.splitlines()[1:]])
    return calls


class NotificationTest(unittest.TestCase):
    def setUp(self):
        self.log = tempfile.NamedTemporaryFile(mode="w+", suffix=".log")
        self.config = tempfile.NamedTemporaryFile(mode="w", suffix=".dunstrc")
        self.helpers = [
            subprocess.Popen(["dunst", "-config", self.config.name],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
            subprocess.Popen(["dbus-monitor", "interface='org.freedesktop.Notifications'"],
                             stdout=self.log, stderr=subprocess.DEVNULL),
        ]
        # Asked of the bus itself: a call to dunst would have the bus start a second one.
        wait_for(lambda: "boolean true" in run(
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
            "string:org.freedesktop.Notifications"), what="dunst on the bus")
        env = dict(os.environ, LD_PRELOAD=faketime_library(), FAKETIME="+0 x20")
        self.program = Program(PROGRAM, env=env)

    def tearDown(self):
        self.program.end()
        for helper in self.helpers:
            helper.kill()
            helper.wait(timeout=10)
        self.log.close()
        self.config.close()

    def test_time_up_posts_a_notification_that_leaves_the_sound_to_the_alarm(self):
        frame = wait_for(lambda: self.program.top_levels("frame"), what="main window")[0]
        find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText() \
            .setTextContents("1")
        press(find(frame, lambda n: n.name == "禁煙スタート"))
        calls = wait_for(lambda: notify_calls(self.log), timeout=120, interval=0.5,
                         what="the notification")
        wait_for(held_by_dunst, what="dunst to take it")

        self.assertEqual(len(calls), 1)
        strings = [value for line in calls[0] for value in re.findall(r'string "([^"]*)"', line)]
        # app_name, app_icon, summary, body, then the hints' keys and values.
        self.assertEqual(strings[:4], ["SORAVEL", "soravel", "SORAVEL", FIRST_ZERO])
        hints = strings[4:]
        self.assertIn("suppress-sound", hints)
        self.assertNotIn("sound-name", hints)
        self.assertEqual(held_by_dunst(), 1)
        # The countdown ended as usual: the start button is back.
        start = find(frame, lambda n: n.name == "禁煙スタート")
        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), what="idle look")


class AlarmNotificationTest(unittest.TestCase):
    def setUp(self):
        self.sound = None
        self.server = None
        self.program = None

    def tearDown(self):
        for helper in (self.program, self.server, self.sound):
            if helper is not None:
                helper.end()

    def start(self, *capabilities, sound_server="unix:/nonexistent/pulse"):
        """The stand-in server, then the program at twenty times the speed, and a one-minute
        countdown; gives the main window and its start button."""
        self.server = StandInServer(*capabilities)
        env = dict(os.environ, PULSE_SERVER=sound_server, LD_PRELOAD=faketime_library(),
                   FAKETIME="+0 x20")
        self.program = Program(PROGRAM, env=env)
        frame = wait_for(lambda: self.program.top_levels("frame"), what="main window")[0]
        find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText() \
            .setTextContents("1")
        start = find(frame, lambda n: n.name == "禁煙スタート")
        press(start)
        return frame, start

    def notification(self, number):
        return wait_for(lambda: self.server.notified()[number:], timeout=30, interval=0.05,
                        what=f"notification {number + 1}")[0]

    def test_again_starts_the_same_countdown_and_stop_silences_it(self):
        self.sound = SoundServer()
        frame, start = self.start("actions", "body", sound_server=self.sound.address)
        first = self.notification(0)
        self.assertEqual(first["actions"], ["again", "もう一度", "stop", "止める"])
        self.assertEqual((first["app"], first["summary"], first["body"]),
                         ("SORAVEL", "SORAVEL", FIRST_ZERO))
        # It stays until it is withdrawn, where the server allows.
        self.assertEqual(first["timeout"], 0)
        self.assertEqual(first["hints"]["urgency"], 2)
        self.assertEqual(first["hints"]["resident"], True)
        # The sound is the alarm's own, which an answer stops.
        self.assertIs(first["hints"]["suppress-sound"], True)
        self.assertNotIn("sound-name", first["hints"])
        self.assertEqual(frame.description, FIRST_ZERO)

        self.server.send(f"invoke {first['id']} again")
        again = time.monotonic()
        # The alarm is answered and its notification withdrawn; the same minute runs again.
        wait_for(lambda: first["id"] in self.server.closed(), what="the first one withdrawn")
        wait_for(lambda: not start.getState().contains(pyatspi.STATE_ENABLED),
                 what="the countdown running again")
        self.assertEqual(frame.description, IDLE)
        second = self.notification(1)
        self.assertLessEqual(abs(time.monotonic() - again - 60 / 20), 1)
        self.assertEqual(second["replaces"], 0)
        # The second zero of the day counts the first; the title and the actions stay.
        self.assertEqual((second["summary"], second["body"]), ("SORAVEL", SECOND_ZERO))
        self.assertEqual(second["actions"], first["actions"])

        wait_for(lambda: [w for w in self.sound.loud_moments() if w > again + 2], timeout=5,
                 what="the second zero's sound")
        self.server.send(f"invoke {second['id']} stop")
        stopped = time.monotonic()
        wait_for(lambda: second["id"] in self.server.closed(), what="the second one withdrawn")
        wait_for(lambda: frame.description == IDLE, what="the description cleared")
        # 160 s to the program: unanswered, the sound would have come back twice.
        time.sleep(8)
        self.assertEqual([w for w in self.sound.loud_moments() if w > stopped + 0.7], [])
        self.assertEqual(len(self.server.notified()), 2)
        self.assertTrue(start.getState().contains(pyatspi.STATE_ENABLED))

    def test_a_key_in_the_window_withdraws_a_notification_without_actions(self):
        frame, _ = self.start("body")
        shown = self.notification(0)
        self.assertEqual(shown["actions"], [])
        window = wait_for(self.program.visible_windows, what="the X window")[0]
        run("xdotool", "windowactivate", "--sync", str(window), "key", "shift")
        wait_for(lambda: shown["id"] in self.server.closed(), what="the notification withdrawn")
        self.assertEqual(frame.description, IDLE)

    def test_closing_the_notification_answers(self):
        frame, _ = self.start("actions", "body")
        shown = self.notification(0)
        self.assertEqual(frame.description, FIRST_ZERO)
        self.server.send(f"dismiss {shown['id']}")
        wait_for(lambda: frame.description == IDLE, what="the description cleared")
        self.assertNotIn(shown["id"], self.server.closed())

    def test_quitting_withdraws_the_notification(self):
        self.start("actions", "body")
        shown = self.notification(0)
        window = wait_for(self.program.visible_windows, what="the X window")[0]
        run("wmctrl", "-i", "-c", hex(window))
        wait_for(self.program.exited, what="the end of the program")
        wait_for(lambda: shown["id"] in self.server.closed(), what="the notification withdrawn")


if __name__ == "__main__":
    unittest.main(verbosity=2)
