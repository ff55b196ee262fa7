# SPDX-License-Identifier: MIT
"""The clock label turns over on the wall clock's second, as the X server sees it: each new
second reaches the screen at most 20 ms after the second began, tick after tick, and again
once the program has run on after being stopped for 1.5 s."""

import os
import signal
import statistics
import sys
import time
import unittest

import pyatspi

from clock_watch import RepaintWatch, lag_ms
from desktop import Program, find, wait_for, window_geometry

PROGRAM = sys.argv.pop(1)
LATEST_MS = 20


def clock_label(frame):
    return find(frame, lambda n: n.getRole() == pyatspi.ROLE_LABEL and len(n.name) == 8
                and n.name[2] == ":" and n.name[5] == ":")


class ClockSecondTest(unittest.TestCase):
    def setUp(self):
        self.program = Program(PROGRAM)

    def tearDown(self):
        if self.program.process.poll() is None:
            os.kill(self.program.pid, signal.SIGCONT)
        self.program.end()

    def test_clock_turns_over_on_the_second(self):
        window = wait_for(self.program.visible_windows, what="a mapped window")[0]
        frame = wait_for(lambda: self.program.top_levels("frame"), what="main window")[0]
        label = wait_for(lambda: clock_label(frame), what="the clock label")
        e = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        left, top, _, _ = window_geometry(window)
        watch = RepaintWatch(window, (e.x - left, e.y - top, e.width, e.height))
        self.addCleanup(watch.close)
        time.sleep(1.5)  # past the first paint

        before = watch.changes(10)
        os.kill(self.program.pid, signal.SIGSTOP)
        time.sleep(1.5)
        resumed = time.time()
        os.kill(self.program.pid, signal.SIGCONT)
        after = watch.changes(10)
        # The second that turned while the program was stopped can only show once it runs.
        late = [when for when in after if when - resumed < 0.5]
        after = [when for when in after if when not in late]

        lags = [lag_ms(when) for when in before + after]
        summary = (f"lag behind the second, ms: median {statistics.median(lags):.1f}, "
                   f"max {max(lags):.1f}, min {min(lags):.1f}, over {len(lags)} turns")
        print(summary, file=sys.stderr)
        # One turn a second, none missed and none twice.
        self.assertGreaterEqual(len(before), 9, before)
        self.assertGreaterEqual(len(after), 8, after)
        for ticks in (before, after):
            gaps = [b - a for a, b in zip(ticks, ticks[1:])]
            self.assertTrue(all(0.9 < gap < 1.1 for gap in gaps), gaps)
        self.assertTrue(all(-2 <= lag <= LATEST_MS for lag in lags), (summary, lags))


if __name__ == "__main__":
    unittest.main(verbosity=2)
