# SPDX-License-Identifier: MIT
"""At zero the program posts a desktop notification: checked against a real notification
server (dunst) on the test's own session bus, with the clock sped up by libfaketime."""

import glob
import json
import os
import subprocess
import sys
import tempfile
import unittest

import pyatspi

from desktop import Program, find, press, run, wait_for

PROGRAM = sys.argv.pop(1)


def notifications():
    out = run("dunstctl", "history")
    if not out.strip():
        return []
    return [{key: value["data"] for key, value in entry.items()}
            for entry in json.loads(out)["data"][0]]


class NotificationTest(unittest.TestCase):
    def setUp(self):
        self.log = tempfile.NamedTemporaryFile(mode="w+", suffix=".log")
        self.helpers = [
            subprocess.Popen(["dunst", "-config", "/dev/null"],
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

    def test_time_up_posts_a_notification_with_an_alarm_sound(self):
        frame = wait_for(lambda: self.program.top_levels("frame"), what="main window")[0]
        find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText() \
            .setTextContents("1")
        press(find(frame, lambda n: n.name == "禁煙スタート"))
        posted = wait_for(notifications, timeout=120, interval=0.5, what="the notification")

        self.assertEqual(len(posted), 1)
        self.assertEqual(posted[0]["appname"], "SORAVEL")
        self.assertEqual(posted[0]["summary"], "SORAVEL")
        self.assertEqual(posted[0]["body"], "禁煙時間が終了しました。")
        self.log.flush()
        with open(self.log.name, encoding="utf-8") as seen:
            call = seen.read()
        self.assertIn('string "sound-name"', call)
        self.assertIn('string "alarm-clock-elapsed"', call)
        # The countdown ended as usual: the start button is back.
        start = find(frame, lambda n: n.name == "禁煙スタート")
        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), what="idle look")


if __name__ == "__main__":
    unittest.main(verbosity=2)
