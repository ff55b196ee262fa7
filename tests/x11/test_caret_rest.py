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

from Xlib import display

from clock_watch import RepaintWatch
from desktop import Program, end_processes, wait_for, window_geometry

PROGRAM = sys.argv.pop(1)


def settings_manager_up():
    x = display.Display()
    try:
        return x.get_selection_owner(x.intern_atom("_XSETTINGS_S0")) != 0
    finally:
        x.close()


# The minutes box in the form's client area below the menu bar (720, 1320 twips; 510 x 375).
BOX = (48, 88, 34, 25)
FORM_HEIGHT = 161


def quick_turns(times):
    """How many turns of the caret came 120 to 300 ms after the one before: the desktop's
    400-ms blink, where Qt's own turns every 500 ms."""
    return sum(1 for a, b in zip(times, times[1:]) if 0.12 <= b - a <= 0.3)


class CaretRestTest(unittest.TestCase):
    def start(self, settings):
        """The program, on a desktop whose settings manager publishes `settings`, with the
        focus in its minutes box; the repaints of the box are watched from its window's
        first moments."""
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
        window = wait_for(program.visible_windows, timeout=30, what="a mapped window")[0]
        # The window manager's focus, which is no key or mouse press.
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window)], check=True)
        _, _, _, height = window_geometry(window)
        x, y, width, box_height = BOX
        watch = RepaintWatch(window, (x, height - FORM_HEIGHT + y, width, box_height))
        self.addCleanup(watch.close)
        return window, watch

    def test_rests_after_the_desktops_timeout_and_wakes_on_a_key(self):
        window, watch = self.start({"Net/CursorBlinkTime": 400, "Gtk/CursorBlinkTimeout": 4})
        # The program takes the settings on its first second and rests on the first second
        # four seconds after its start.
        for what in ("after the start", "after a key"):
            with self.subTest(what):
                turns = watch.changes(9)[0]
                self.assertGreaterEqual(quick_turns(turns), 4, turns)
                self.assertTrue(turns, turns)
                self.assertLess(turns[-1], time.time() - 2.5, turns)
            subprocess.run(["xdotool", "key", "--window", str(window), "5"], check=True)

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
