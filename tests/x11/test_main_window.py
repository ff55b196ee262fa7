# SPDX-License-Identifier: MIT
"""The main window and the single-instance rule on a real X server under openbox."""

import os
import sys
import unittest

import pyatspi

from desktop import (extents, find, kill_hard, press, run, start, texts, wait_for,
                     window_geometry)

PROGRAM = sys.argv.pop(1)
DESKTOP_ENTRY = os.path.join(os.path.dirname(__file__), "..", "..", "app", "desktop",
                             "org.soravel.Soravel.desktop")


def main_frame(program):
    frames = wait_for(lambda: program.top_levels("frame"), what="the main window")
    return frames[0]


class MainWindowTest(unittest.TestCase):
    def start(self):
        return start(self, PROGRAM)

    def test_shows_one_window_with_the_form_client_area(self):
        program = self.start()
        windows = wait_for(program.visible_windows, what="a mapped window")
        self.assertEqual(len(windows), 1)
        frame = main_frame(program)
        self.assertEqual(frame.name, "SORAVEL")
        menu_bar = find(frame, lambda n: n.getRole() == pyatspi.ROLE_MENU_BAR)
        self.assertIsNotNone(menu_bar)
        _, frame_y, frame_w, frame_h = extents(frame)
        _, bar_y, _, bar_h = extents(menu_bar)
        self.assertEqual(bar_y, frame_y)
        self.assertEqual((frame_w, frame_h - bar_h), (352, 161))
        x, y, width, height = window_geometry(windows[0])
        self.assertEqual((width, height), (352, 161 + bar_h))
        self.assertEqual([menu_bar.getChildAtIndex(i).name for i in range(menu_bar.childCount)],
                         ["ﾌｧｲﾙ", "表示", "ﾂｰﾙ", "ﾍﾙﾌﾟ"])

    def test_window_class_and_icon_match_the_desktop_entry(self):
        program = self.start()
        window = wait_for(program.visible_windows, what="a mapped window")[0]
        with open(DESKTOP_ENTRY, encoding="utf-8") as entry:
            wm_class = [line.split("=", 1)[1].strip() for line in entry
                        if line.startswith("StartupWMClass=")][0]
        self.assertIn(f'"{wm_class}"', run("xprop", "-id", str(window), "WM_CLASS"))
        icon = run("xprop", "-id", str(window), "-notype", "_NET_WM_ICON")
        self.assertIn("Icon (32 x 32)", icon)

    def test_second_start_is_refused_and_ends_on_ok(self):
        first = self.start()
        main_frame(first)
        second = self.start()
        box = wait_for(lambda: second.top_levels("alert") or second.top_levels("dialog"),
                       what="the refusal")[0]
        self.assertEqual(box.name, "SORAVEL")
        self.assertIn("２重起動はできません", texts(box))
        self.assertEqual(second.top_levels("frame"), [])
        ok = find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(ok.name, "OK")
        press(ok)
        self.assertEqual(second.process.wait(timeout=10), 0)
        self.assertFalse(first.exited())
        self.assertEqual(len(first.visible_windows()), 1)

    def test_start_after_kill_is_not_refused(self):
        first = self.start()
        main_frame(first)
        kill_hard(first)
        again = self.start()
        frame = main_frame(again)
        self.assertEqual(frame.name, "SORAVEL")
        self.assertEqual(again.top_levels("alert") + again.top_levels("dialog"), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
