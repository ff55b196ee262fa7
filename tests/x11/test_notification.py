# SPDX-License-Identifier: MIT
"""At zero the program posts a desktop notification: checked against a real notification
server (dunst) on the test's own session bus, with the clock sped up by libfaketime."""

import glob
import os
import re
import subprocess
import sys
import tempfile
import unittest

import pyatspi

from desktop import Program, find, press, run, wait_for

PROGRAM = sys.argv.pop(1)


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
        fake = glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1")
        self.assertTrue(fake, "libfaketime is not installed")
        env = dict(os.environ, LD_PRELOAD=fake[0], FAKETIME="+0 x20")
        self.program = Program(PROGRAM, env=env)

    def tearDown(self):
        self.program.end()
        for helper in self.helpers:
            helper.kill()
            helper.wait(timeout=10)
        self.log.close()
        self.config.close()

    def test_time_up_posts_a_notification_with_an_alarm_sound(self):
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
        self.assertEqual(strings[:4], ["SORAVEL", "soravel", "SORAVEL", "禁煙時間が終了しました。"])
        hints = strings[4:]
        self.assertIn("sound-name", hints)
        self.assertEqual(hints[hints.index("sound-name") + 1], "alarm-clock-elapsed")
        self.assertEqual(held_by_dunst(), 1)
        # The countdown ended as usual: the start button is back.
        start = find(frame, lambda n: n.name == "禁煙スタート")
        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), what="idle look")


if __name__ == "__main__":
    unittest.main(verbosity=2)
