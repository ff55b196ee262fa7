# SPDX-License-Identifier: MIT
"""A session ends the program with a signal: SIGTERM at logout or from kill, SIGINT from
Ctrl+C in a terminal, SIGHUP when the terminal goes. Each ends it as closing its window
does, during the alarm and under an open confirmation alike: the notification withdrawn,
the dock cleared, the one-instance lock let go, and the process ended by the signal itself.
The program runs twenty times faster than real time under libfaketime."""

import os
import signal
import sys
import time
import unittest

import pyatspi

from desktop import (Program, faketime_library, menu_item, press, start_one_minute,
                     wait_for)
from dock import DockListener
from notifications import StandInServer

PROGRAM = sys.argv.pop(1)
TIME_UP = "禁煙時間が終了しました。"
CLEARED = {"progress": 0.0, "progress-visible": False, "urgent": False}


class SessionEndTest(unittest.TestCase):
    def setUp(self):
        self.server = StandInServer("actions", "body")
        self.dock = DockListener()
        time.sleep(0.5)  # the monitor on the bus
        self.programs = []

    def tearDown(self):
        for helper in (*self.programs, self.dock, self.server):
            helper.end()

    def start_program(self, preexec_fn=None):
        env = dict(os.environ, PULSE_SERVER="unix:/nonexistent/pulse",
                   LD_PRELOAD=faketime_library(), FAKETIME="+0 x20")
        program = Program(PROGRAM, env=env, preexec_fn=preexec_fn)
        self.programs.append(program)
        frame = program.main_window()
        return program, frame

    def test_each_signal_ends_the_program_as_closing_its_window_does(self):
        rows = [
            ("SIGTERM at the alarm", signal.SIGTERM, "alarm"),
            ("SIGINT at the alarm", signal.SIGINT, "alarm"),
            ("SIGHUP at the alarm", signal.SIGHUP, "alarm"),
            ("SIGTERM under the give-up question", signal.SIGTERM, "question"),
        ]
        for name, number, moment in rows:
            with self.subTest(name):
                program, frame = self.start_program()
                updates = len(self.dock.seen())
                notified = len(self.server.notified())
                start_one_minute(frame)
                if moment == "alarm":
                    wait_for(lambda: frame.description.startswith(TIME_UP), timeout=20,
                             what="the alarm")
                    shown = wait_for(lambda: self.server.notified()[notified:],
                                     what="the notification")[0]
                    wait_for(lambda: [u for _, u in self.dock.seen()[updates:] if u["urgent"]],
                             what="the urgent dock")
                else:
                    wait_for(lambda: self.dock.seen()[updates:], what="the progress")
                    press(menu_item(frame, "強制解除"))
                    wait_for(program.message_box, what="the give-up question")
                os.kill(program.pid, number)
                program.process.wait(timeout=10)
                self.assertEqual(program.process.returncode, -number)
                if moment == "alarm":
                    self.assertIn(shown["id"], self.server.closed())
                self.assertEqual(self.dock.seen()[-1][1], CLEARED)
                # The lock went with it: the next start is the one instance.
                program, frame = self.start_program()
                self.assertEqual(program.message_box(), None)
                program.end()

    def test_started_under_nohup_it_outlives_the_terminal(self):
        program, frame = self.start_program(
            preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        os.kill(program.pid, signal.SIGHUP)
        time.sleep(1)
        self.assertIsNone(program.process.poll())
        self.assertTrue(frame.getState().contains(pyatspi.STATE_SHOWING))


if __name__ == "__main__":
    unittest.main(verbosity=2)
