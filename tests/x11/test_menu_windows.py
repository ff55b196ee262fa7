# SPDX-License-Identifier: MIT
"""The windows the menus open, and the menus themselves, as the window manager and a screen
reader see them."""

import sys
import time
import unittest

import pyatspi
from gi.repository import GLib

from desktop import (find, frame_geometry, menu_item, net_wm_state, press, run, start, texts,
                     wait_for, work_area)

PROGRAM = sys.argv.pop(1)


def window_named(program, title):
    for window in program.visible_windows():
        if f'"{title}"' in run("xprop", "-id", str(window), "WM_NAME"):
            return window
    return None


def centre(geometry):
    x, y, width, height = geometry
    return x + width / 2, y + height / 2


def timed_press(node):
    started = time.monotonic()
    press(node)
    return time.monotonic() - started


class WindowsTest(unittest.TestCase):
    def setUp(self):
        self.program = start(self, PROGRAM)
        self.frame = self.program.main_window()
        self.window = wait_for(lambda: window_named(self.program, "SORAVEL"),
                               what="mapped main window")

    def boxes(self):
        try:
            return self.program.top_levels("alert") + self.program.top_levels("dialog")
        except GLib.GError:  # a box going away while it is being read
            return None

    def box(self):
        return wait_for(self.boxes, what="a message box")[0]

    def assert_frame_centred(self, window):
        area = centre(work_area())
        # The window is placed again once the window manager has told its frame.
        wait_for(lambda: (frame := frame_geometry(window)) is not None
                 and max(abs(a - b) for a, b in zip(centre(frame), area)) <= 1,
                 timeout=5, what=f"the frame of {window} centred on {area}")

    def test_version_dialog_outlives_the_main_window_and_skips_the_taskbar(self):
        press(menu_item(self.frame, "ﾊﾞｰｼﾞｮﾝ情報"))
        dialog = wait_for(lambda: window_named(self.program, "ﾊﾞｰｼﾞｮﾝ情報"), what="the dialog")
        wait_for(lambda: "_NET_WM_STATE_SKIP_TASKBAR" in net_wm_state(dialog),
                 what="_NET_WM_STATE_SKIP_TASKBAR on the dialog")
        self.assertNotIn("_NET_WM_STATE_SKIP_TASKBAR", net_wm_state(self.window))

        run("wmctrl", "-i", "-c", hex(self.window))
        wait_for(lambda: window_named(self.program, "SORAVEL") is None,
                 what="the main window to close")
        time.sleep(1)
        self.assertFalse(self.program.exited())
        self.assertEqual(self.program.visible_windows(), [dialog])

        about = wait_for(lambda: self.program.top_levels("dialog"), what="the dialog")[0]
        press(find(about, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK"))
        self.assertEqual(self.program.process.wait(timeout=10), 0)

    def test_windows_reach_a_screen_reader_as_frame_and_dialog(self):
        press(menu_item(self.frame, "たばこ代ｼﾐｭﾚｰｼｮﾝ"))
        press(menu_item(self.frame, "ﾊﾞｰｼﾞｮﾝ情報"))
        wait_for(lambda: len(self.program.top_levels("frame")) == 2, what="the cost window")
        self.assertEqual(sorted(f.name for f in self.program.top_levels("frame")),
                         ["SORAVEL", "たばこ代ｼﾐｭﾚｰｼｮﾝ"])
        self.assertEqual([d.name for d in self.program.top_levels("dialog")], ["ﾊﾞｰｼﾞｮﾝ情報"])
        self.assertEqual(self.program.top_levels("filler"), [])
        cost = [f for f in self.program.top_levels("frame") if f.name != "SORAVEL"][0]
        self.assertIsNotNone(find(cost, lambda n: n.name == "計算結果"))

    def test_menu_actions_return_while_their_box_is_up(self):
        minutes = find(self.frame, lambda n: n.name == "禁煙時間（分）")
        minutes.queryEditableText().setTextContents("5")
        press(find(self.frame, lambda n: n.name == "禁煙スタート"))
        give_up = menu_item(self.frame, "強制解除")
        wait_for(lambda: give_up.getState().contains(pyatspi.STATE_ENABLED),
                 what="the countdown to start")

        for caption, text in (("強制解除", "本当に断念しますか？"),
                              ("終了", "\u3000\u3000\u3000終了してよろしいですか？")):
            with self.subTest(caption):
                self.assertLess(timed_press(menu_item(self.frame, caption)), 1.0)
                box = self.box()
                self.assertTrue(any(text in t for t in texts(box)), texts(box))
                press(find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                           and n.name == "キャンセル"))
                wait_for(lambda: self.boxes() == [], what="the box to close")
        # Cancelled both times: the countdown runs on, the program is still there.
        self.assertTrue(give_up.getState().contains(pyatspi.STATE_ENABLED))
        self.assertFalse(self.program.exited())

        for caption in ("たばこ代ｼﾐｭﾚｰｼｮﾝ", "ﾊﾞｰｼﾞｮﾝ情報"):
            with self.subTest(caption):
                self.assertLess(timed_press(menu_item(self.frame, caption)), 1.0)

    def test_main_and_cost_windows_are_centred_frame_and_all(self):
        self.assert_frame_centred(self.window)
        press(menu_item(self.frame, "たばこ代ｼﾐｭﾚｰｼｮﾝ"))
        cost = wait_for(lambda: window_named(self.program, "たばこ代ｼﾐｭﾚｰｼｮﾝ"),
                        what="the cost window")
        self.assert_frame_centred(cost)
        # Opened again, it is centred again.
        run("wmctrl", "-i", "-c", hex(cost))
        wait_for(lambda: window_named(self.program, "たばこ代ｼﾐｭﾚｰｼｮﾝ") is None,
                 what="the cost window to close")
        press(menu_item(self.frame, "たばこ代ｼﾐｭﾚｰｼｮﾝ"))
        again = wait_for(lambda: window_named(self.program, "たばこ代ｼﾐｭﾚｰｼｮﾝ"),
                         what="the cost window again")
        self.assert_frame_centred(again)


if __name__ == "__main__":
    unittest.main(verbosity=2)
