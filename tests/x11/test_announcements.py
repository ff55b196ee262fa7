# SPDX-License-Identifier: MIT
"""What a screen reader hears of a countdown without any control changing: an AT-SPI listener
on the session's accessibility bus, as Orca is one, hears the start, one minute left and zero,
and nothing on the seconds in between. Qt 6.8 brought announcements; on older Qt the test
says so and counts as skipped."""

import os
import sys
import time
import unittest

import pyatspi
from gi.repository import GLib

from desktop import Program, faketime_library, find, press, wait_for

PROGRAM = sys.argv.pop(1)
SKIPPED = 77  # the exit status that CTest counts as skipped
SPEED = 10  # libfaketime runs the program's clocks and timers this many times faster


def qt_has_announcements():
    major, minor = (int(part) for part in os.environ["SORAVEL_QT_VERSION"].split(".")[:2])
    return (major, minor) >= (6, 8)


class AnnouncementTest(unittest.TestCase):
    def setUp(self):
        self.program = None
        self.heard = []  # (seconds since the start was pressed, text, politeness)
        self.started = None
        pyatspi.Registry.registerEventListener(self.on_announcement, "object:announcement")

    def tearDown(self):
        pyatspi.Registry.deregisterEventListener(self.on_announcement, "object:announcement")
        if self.program is not None:
            self.program.end()

    def on_announcement(self, event):
        try:
            if event.host_application.get_process_id() != self.program.pid:
                return
        except Exception:
            return
        since = time.monotonic() - self.started if self.started is not None else None
        self.heard.append((since, event.any_data, event.detail1))

    def listen_until(self, condition, timeout, what):
        """Delivers the bus's events to the listener while waiting."""
        context = GLib.MainContext.default()

        def delivered():
            while context.iteration(False):
                pass
            return condition()

        return wait_for(delivered, timeout=timeout, interval=0.02, what=what)

    def test_start_last_minute_and_zero_are_announced_and_nothing_else(self):
        env = dict(os.environ, LD_PRELOAD=faketime_library(), FAKETIME=f"+0 x{SPEED}")
        self.program = Program(PROGRAM, env=env)
        frame = self.listen_until(lambda: self.program.top_levels("frame"), 20,
                                  "the main window")[0]
        find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText().setTextContents("2")
        start = find(frame, lambda n: n.name == "禁煙スタート")
        self.started = time.monotonic()
        press(start)
        self.listen_until(lambda: not start.getState().contains(pyatspi.STATE_ENABLED), 5,
                          "the running look")
        # Two minutes run in twelve seconds; a second more shows whether anything follows zero.
        self.listen_until(lambda: start.getState().contains(pyatspi.STATE_ENABLED), 30, "zero")
        ended = time.monotonic() - self.started
        self.listen_until(lambda: time.monotonic() - self.started > ended + 1, 5, "a second")

        self.assertEqual([text for _, text, _ in self.heard],
                         ["2 分の禁煙を始めました", "残り 1 分です",
                          "禁煙時間が終了しました。2 分 我慢できました。今日はじめての達成です。"
                          "何かキーを押すとアラームが止まります。"])
        # AT-SPI's politeness: 1 is polite, which waits until the screen reader is idle.
        self.assertEqual([politeness for _, _, politeness in self.heard], [1, 1, 1])
        start_at, minute_at, zero_at = (since for since, _, _ in self.heard)
        self.assertLess(start_at, 1)
        self.assertAlmostEqual(minute_at, 60 / SPEED, delta=1.5)
        self.assertAlmostEqual(zero_at, 120 / SPEED, delta=1.5)


if __name__ == "__main__":
    if not qt_has_announcements():
        print(f"SKIP: Qt {os.environ['SORAVEL_QT_VERSION']} has no accessible announcements;"
              " they come with Qt 6.8")
        sys.exit(SKIPPED)
    unittest.main(verbosity=2)
