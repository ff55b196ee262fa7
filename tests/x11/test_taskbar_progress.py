# SPDX-License-Identifier: MIT
"""The time left on the dock: what a dock hears on the session bus (the Unity launcher
entry's Update signal) through a countdown, its alarm, the answer and a give-up. The program
runs ten times faster than real time under libfaketime."""

import os
import sys
import time
import unittest

import pyatspi

from desktop import faketime_library, find, menu_item, press, run, start, wait_for
from dock import DockListener

PROGRAM = sys.argv.pop(1)
APP_URI = "application://org.soravel.Soravel.desktop"


class TaskbarProgressTest(unittest.TestCase):
    def setUp(self):
        self.dock = DockListener()
        time.sleep(0.5)  # the monitor on the bus
        env = dict(os.environ, LD_PRELOAD=faketime_library(),
                   FAKETIME="+0 x10")
        self.program = start(self, PROGRAM, env=env)
        self.frame = self.program.main_window()

    def tearDown(self):
        self.dock.end()

    def start_one_minute(self):
        find(self.frame, lambda n: n.name == "禁煙時間（分）").queryEditableText() \
            .setTextContents("1")
        start = find(self.frame, lambda n: n.name == "禁煙スタート")
        press(start)
        wait_for(lambda: not start.getState().contains(pyatspi.STATE_ENABLED),
                 what="the running look")
        return start

    def test_progress_through_a_countdown_its_alarm_and_a_give_up(self):
        self.assertEqual(self.dock.seen(), [])  # nothing while idle
        start = self.start_one_minute()
        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), timeout=20,
                 interval=0.05, what="zero")
        alarm = wait_for(lambda: [u for u in self.dock.seen() if u[1].get("urgent")],
                         what="the urgent update")[0]
        updates = self.dock.seen()
        self.assertTrue(all(uri == APP_URI for uri, _ in updates), updates)
        running = [p for _, p in updates[:updates.index(alarm)]]
        self.assertTrue(all(p["progress-visible"] and not p["urgent"] for p in running),
                        running)
        values = [p["progress"] for p in running]
        # The start goes out at once, unless the first second turns over before it has: then
        # the dock hears that second's step first.
        self.assertLessEqual(values[0], 1 / 60 + 1e-5, values)
        self.assertEqual(values, sorted(values))
        # The last second's step goes out with the alarm (dbus-monitor prints six digits).
        self.assertAlmostEqual(values[-1], 59 / 60, delta=1e-5)
        # A visible step each second of the minute, and no more than one a second.
        self.assertGreaterEqual(len(values), 55, values)
        self.assertLessEqual(len(values), 62, values)
        self.assertEqual(alarm[1], {"progress": 1.0, "progress-visible": True, "urgent": True})
        time.sleep(0.5)
        self.assertEqual(self.dock.seen()[-1], alarm, "the alarm waits for its answer")

        # A key pressed in the main window answers the alarm: the button shows nothing.
        window = self.program.visible_windows()[0]
        run("xdotool", "windowactivate", "--sync", str(window))
        run("xdotool", "key", "--clearmodifiers", "shift")
        answered = wait_for(lambda: self.dock.seen()[len(updates):], what="the answer")
        self.assertEqual([p for _, p in answered],
                         [{"progress": 0.0, "progress-visible": False, "urgent": False}])

        # Given up with 強制解除: the progress goes, with no alarm.
        count = len(self.dock.seen())
        self.start_one_minute()
        wait_for(lambda: len(self.dock.seen()) >= count + 3, what="progress again")
        press(menu_item(self.frame, "強制解除"))
        box = wait_for(self.program.message_box, what="the give-up question")
        press(find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK"))
        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), what="given up")
        last = wait_for(lambda: [p for _, p in self.dock.seen()[count:]
                                 if not p["progress-visible"]], what="the progress to go")
        self.assertEqual(last, [{"progress": 0.0, "progress-visible": False, "urgent": False}])
        given_up = self.dock.seen()[count:]
        self.assertTrue(all(0 < p["progress"] < 0.5 and not p["urgent"]
                            for _, p in given_up[1:-1]), given_up)
        time.sleep(1)
        self.assertEqual(self.dock.seen()[-1][1]["progress-visible"], False)


if __name__ == "__main__":
    unittest.main(verbosity=2)
