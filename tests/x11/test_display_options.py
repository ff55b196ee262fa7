# SPDX-License-Identifier: MIT
"""Always in front and the time-only strip, as the window manager sees them."""

import re
import subprocess
import sys
import unittest

import pyatspi

from desktop import (active_window, extents, find, is_checked, menu_item, start,
                     net_wm_state, press, run, wait_for, window_geometry)

PROGRAM = sys.argv.pop(1)
ABOVE = "_NET_WM_STATE_ABOVE"


class DisplayOptionsTest(unittest.TestCase):
    def setUp(self):
        self.program = start(self, PROGRAM)
        self.frame = self.program.main_window()
        self.window = wait_for(self.program.visible_windows, what="mapped window")[0]
        self.others = []

    def tearDown(self):
        for other in self.others:
            other.kill()
            other.wait(timeout=10)

    def other_window_active(self):
        """Another program's window, made the active one."""
        other = subprocess.Popen(["xmessage", "-name", "other", "another program"])
        self.others.append(other)
        out = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--classname",
                                   "^other$"), what="xmessage")
        other_id = int(out.split()[0])
        run("xdotool", "windowactivate", "--sync", str(other_id))
        wait_for(lambda: active_window() == other_id, what="xmessage to be active")
        return other_id

    def test_always_in_front_changes_only_the_stacking(self):
        other_id = self.other_window_active()
        item = menu_item(self.frame, "常に手前に表示")
        check_box = find(self.frame, lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX
                         and n.name == "常に手前に表示")
        geometry = window_geometry(self.window)
        self.assertNotIn(ABOVE, net_wm_state(self.window))

        press(item)
        wait_for(lambda: ABOVE in net_wm_state(self.window), what="_NET_WM_STATE_ABOVE")
        self.assertTrue(is_checked(check_box))
        self.assertEqual(self.program.visible_windows(), [self.window])
        self.assertEqual(window_geometry(self.window), geometry)
        self.assertEqual(active_window(), other_id)

        press(item)
        wait_for(lambda: ABOVE not in net_wm_state(self.window), what="ABOVE to be cleared")
        self.assertFalse(is_checked(check_box))
        self.assertEqual(self.program.visible_windows(), [self.window])
        self.assertEqual(window_geometry(self.window), geometry)
        self.assertEqual(active_window(), other_id)

    def test_time_only_strip_shows_remaining_time_and_clock(self):
        minutes = find(self.frame, lambda n: n.name == "禁煙時間（分）")
        minutes.queryEditableText().setTextContents("5")
        press(find(self.frame, lambda n: n.name == "禁煙スタート"))
        full = window_geometry(self.window, "-frame")
        time_only = menu_item(self.frame, "時間のみ表示")
        wait_for(lambda: time_only.getState().contains(pyatspi.STATE_ENABLED),
                 what="the countdown to start")

        press(time_only)
        wait_for(lambda: window_geometry(self.window, "-frame")[3] < full[3], what="the strip")
        strip = window_geometry(self.window, "-frame")
        self.assertEqual(strip[:3], full[:3])

        bar = find(self.frame, lambda n: n.getRole() == pyatspi.ROLE_MENU_BAR)
        _, bar_y, _, bar_h = extents(bar)
        left, top, width, height = extents(self.frame)
        client_top, client_bottom = bar_y + bar_h, top + height
        self.assertEqual(height, window_geometry(self.window)[3])

        def top_row(node):
            return node.getRole() == pyatspi.ROLE_LABEL and (
                node.name in ("残り時間", "分", "秒", "現在の時刻")
                or re.fullmatch(r"残り時間 \d+ 分|\d+ 秒|現在の時刻 \d\d:\d\d:\d\d",
                                node.name or ""))
        labels = []

        def collect(node):
            if top_row(node):
                labels.append(node)
            for i in range(node.childCount):
                collect(node.getChildAtIndex(i))
        collect(self.frame)
        captions = ["残り時間", "分", "秒", "現在の時刻"]
        self.assertEqual(sorted(n.name for n in labels if n.name in captions), sorted(captions))
        self.assertEqual(len(labels), 7)
        for label in labels:
            x, y, w, h = extents(label)
            self.assertGreaterEqual(y, client_top, label.name)
            self.assertLessEqual(y + h, client_bottom, label.name)
            self.assertGreaterEqual(x, left, label.name)
            self.assertLessEqual(x + w, left + width, label.name)

        press(time_only)
        wait_for(lambda: window_geometry(self.window, "-frame") == full, what="the full layout")


if __name__ == "__main__":
    unittest.main(verbosity=2)
