# SPDX-License-Identifier: MIT
"""The clock label turns over on the wall clock's second, as the X server sees it: each new
second reaches the screen at most 20 ms after the second began, tick after tick, and so does
the time left of a running countdown; again once the program has run on after being stopped
for 1.5 s, and once the wall clock has been set. The program's wall clock comes from
libfaketime, whose offset the test sets; its other clocks are the machine's."""

import os
import re
import shutil
import signal
import statistics
import sys
import tempfile
import time
import unittest

import pyatspi

from clock_watch import RepaintWatch, lag_ms
from desktop import Program, faketime_library, find, press, wait_for, window_geometry

PROGRAM = sys.argv.pop(1)
LATEST_MS = 20
SET_AHEAD = 3600.45  # an hour and a bit: the second's turn moves


def label(frame, predicate):
    return find(frame, lambda n: n.getRole() == pyatspi.ROLE_LABEL and predicate(n.name))


def seconds_label(frame):
    """The label of the seconds left: the one left of 秒 on the remaining-time row."""
    word = label(frame, lambda name: name == "秒").queryComponent().getExtents(
        pyatspi.DESKTOP_COORDS)
    found = []

    def collect(node):
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child.getRole() == pyatspi.ROLE_LABEL:
                e = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if e.y == word.y and e.x < word.x:
                    found.append((e.x, e))
            collect(child)

    collect(frame)
    return max(found, key=lambda item: item[0])[1]


class ClockSecondTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.wall = os.path.join(self.work, "wall-clock")
        self.set_clock("+0")
        env = dict(os.environ, LD_PRELOAD=faketime_library(), FAKETIME_TIMESTAMP_FILE=self.wall,
                   FAKETIME_CACHE_DURATION="1", FAKETIME_DONT_FAKE_MONOTONIC="1")
        self.program = Program(PROGRAM, env=env)

    def tearDown(self):
        if self.program.process.poll() is None:
            os.kill(self.program.pid, signal.SIGCONT)
        self.program.end()
        shutil.rmtree(self.work, ignore_errors=True)

    def set_clock(self, offset):
        with open(self.wall, "w", encoding="ascii") as file:
            file.write(offset + "\n")

    def test_clock_and_time_left_turn_over_on_the_second(self):
        window = wait_for(self.program.visible_windows, what="a mapped window")[0]
        frame = self.program.main_window()
        clock = wait_for(lambda: label(frame, lambda name: re.search(r"\d\d:\d\d:\d\d$", name)),
                         what="the clock label")
        clock = clock.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        seconds = seconds_label(frame)
        left, top, _, _ = window_geometry(window)
        watch = RepaintWatch(window, (clock.x - left, clock.y - top, clock.width, clock.height),
                             (seconds.x - left, seconds.y - top, seconds.width, seconds.height))
        self.addCleanup(watch.close)
        find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText().setTextContents("2")
        press(find(frame, lambda n: n.name == "禁煙スタート"))
        time.sleep(1.5)  # past the first paint of each

        runs = [watch.changes(8)]
        os.kill(self.program.pid, signal.SIGSTOP)
        time.sleep(1.5)
        resumed = time.time()
        os.kill(self.program.pid, signal.SIGCONT)
        runs.append(watch.changes(6))
        self.set_clock(f"+{SET_AHEAD}")
        set_at = time.time()
        runs.append(watch.changes(10))

        # The second that turned while the program was stopped can only show once it runs,
        # and on a busy machine the repaints of waking up can come late; the program reads the
        # new clock within a few seconds (how soon depends on the release's libfaketime, which
        # rereads its file at most once a second). From the first repaint after which every
        # one is on the second, it has to stay there; that has to come soon enough.
        back_by = ((None, 0), (resumed, 2.0), (set_at, 4.5))

        for name, index in (("clock", 0), ("time left", 1)):
            with self.subTest(name):
                lags = []
                for run, ahead, (since, within) in zip(runs, (0, 0, SET_AHEAD), back_by):
                    ticks = run[index]
                    if since is not None:
                        settled = next((k for k in range(len(ticks)) if all(
                            -2 <= lag_ms(when, ahead) <= LATEST_MS for when in ticks[k:])),
                            len(ticks))
                        ticks = ticks[settled:]
                        self.assertTrue(ticks, run[index])
                        self.assertLess(ticks[0] - since, within,
                                        [round(when - since, 3) for when in run[index]])
                    # One turn a second, none missed and none twice.
                    self.assertGreaterEqual(len(ticks), 3, run[index])
                    gaps = [b - a for a, b in zip(ticks, ticks[1:])]
                    self.assertTrue(all(0.9 < gap < 1.1 for gap in gaps), gaps)
                    lags += [lag_ms(when, ahead) for when in ticks]
                summary = (f"{name}: lag behind the second, ms: median "
                           f"{statistics.median(lags):.1f}, max {max(lags):.1f}, min "
                           f"{min(lags):.1f}, over {len(lags)} turns")
                print(summary, file=sys.stderr)
                self.assertGreaterEqual(len(lags), 17)
                self.assertTrue(all(-2 <= lag <= LATEST_MS for lag in lags), (summary, lags))


if __name__ == "__main__":
    unittest.main(verbosity=2)
