# SPDX-License-Identifier: MIT
"""The caret of the focused minutes box on a desktop whose settings manager (xsettingsd, a
real XSETTINGS server) publishes the caret's settings, as the X server sees its repaints:
it blinks at the desktop's blink time, stops blinking after the desktop's timeout and stays
still, blinks again after a key press and rests once more; where the desktop turns the blink
off, it never blinks, keys or not."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi
from Xlib import display

from clock_watch import RepaintWatch
from desktop import Program, end_processes, extents, find, wait_for, window_geometry

PROGRAM = sys.argv.pop(1)


def settings_manager_up():
    x = display.Display()
    try:
        return x.get_selection_owner(x.intern_atom("_XSETTINGS_S0")) != 0
    finally:
        x.close()


class CaretRestTest(unittest.TestCase):
    def start(self, settings):
        """The program, on a desktop whose settings manager publishes `settings`; the
        repaints of its minutes box are watched from the window's first second."""
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        config = os.path.join(work, "xsettingsd.conf")
        with open(config, "w", encoding="ascii") as file:
            file.writelines(f"{name} {value}\n" for name, value in settings.items())
        manager = subprocess.Popen(["xsettingsd", "-c", config], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(end_processes, [manager])
        wait_for(settings_manager_up, what="the settings manager")
        program = Program(PROGRAM)
        self.addCleanup(program.end)
        window = wait_for(program.visible_windows, what="a mapped window")[0]
        frame = wait_for(lambda: program.top_levels("frame"), what="main window")[0]
        box = wait_for(lambda: find(frame, lambda n: n.name == "禁煙時間（分）"),
                       what="the minutes box")
        wait_for(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), what="focus in the box")
        x, y, width, height = extents(box)
        left, top, _, _ = window_geometry(window)
        watch = RepaintWatch(window, (x - left, y - top, width, height))
        self.addCleanup(watch.close)
        return window, watch

    def test_rests_after_the_desktops_timeout_and_wakes_on_a_key(self):
        window, watch = self.start({"Net/CursorBlinkTime": 400, "Gtk/CursorBlinkTimeout": 2})
        # The program takes the settings on its first second and rests two seconds after
        # its start, on a later one: in between the caret turns every 200 ms.
        blinking = watch.changes(1.2)[0]
        self.assertGreaterEqual(len(blinking), 4, blinking)
        time.sleep(2.5)
        self.assertEqual(watch.changes(3)[0], [])

        subprocess.run(["xdotool", "key", "--window", str(window), "5"], check=True)
        woken = watch.changes(1.2)[0]
        self.assertGreaterEqual(len(woken), 4, woken)
        time.sleep(2.5)
        self.assertEqual(watch.changes(3)[0], [])

    def test_never_blinks_where_the_desktop_turns_the_blink_off(self):
        window, watch = self.start({"Net/CursorBlink": 0, "Gtk/CursorBlinkTimeout": 600})
        time.sleep(1.5)  # the first second follows the desktop
        self.assertEqual(watch.changes(2.5)[0], [])
        subprocess.run(["xdotool", "key", "--window", str(window), "5"], check=True)
        # The digit itself shows once; no blink follows it.
        typed = watch.changes(3)[0]
        self.assertLessEqual(len(typed), 1, typed)


if __name__ == "__main__":
    unittest.main(verbosity=2)
