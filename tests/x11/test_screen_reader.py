# SPDX-License-Identifier: MIT
"""The program as a blind user meets it: driven by the keyboard alone, with the Orca screen
reader, whose record of what it spoke is checked step by step; and what a screen reader reads
from the accessibility layer without any key pressed."""

import os
import re
import sys
import time
import unittest

import pyatspi

from desktop import Program, faketime_library, find, menu_item, press, run, start, wait_for
from screen_reader import ScreenReader

PROGRAM = sys.argv.pop(1)

# Each step: the keys pressed (text to type is given as "type:..."), then words that what Orca
# says must contain, as a regular expression, or None when Orca is to say nothing but the
# keys' own names; a third element, if any, is how long to wait for it, in seconds.
MAIN_WINDOW = [
    # Right after the start, F10 and a lone Alt open the first menu on its first item that can
    # be chosen, and the first arrow names the next menu's first item.
    ("F10", r"^禁煙ｽﾀｰﾄ"),
    ("Right", r"^常に手前に表示"),
    ("Escape Escape", r"禁煙時間（分） text"),
    ("alt", r"^禁煙ｽﾀｰﾄ"),
    ("Left", r"^ﾊﾞｰｼﾞｮﾝ情報"),
    ("Escape Escape", r"禁煙時間（分） text"),
    ("type:10", r"^1$"),
    ("Tab", r"禁煙スタート (push )?button"),
    # The button disables itself and the focus moves on: the start is said all the same.
    ("space", r"10 分の禁煙を始めました"),
    ("F5", r"残り時間 (10 分 0|9 分 5\d) 秒"),
    ("alt", r"^強制解除"),
    ("Escape Escape", r"常に手前に表示 check box"),
    ("F10", r"^強制解除"),
    ("Right", r"^常に手前に表示"),
    ("Down", r"^時間のみ表示"),
    # The strip: the switch is said, the key is the same, and Tab finds nothing it hides.
    ("Return", r"時間のみ表示にしました"),
    ("F5", r"残り時間 9 分 \d+ 秒"),
    ("Tab", None),
    ("F10 Right Down Return", r"すべての表示に戻しました"),
    # Giving up, cancelled, then confirmed with the box's default button.
    ("space", r"本当に断念しますか"),
    ("Escape", r"禁煙を続けます。残り時間 9 分 \d+ 秒"),
    ("space", r"本当に断念しますか"),
    ("Return", r"カウントダウンを強制解除しました"),
]

# Zero comes twice, in a minute each, with the window in front all along; the program's
# clocks run ten times as fast.
ZERO_TWICE = [
    ("type:1", r"^1$"),
    # Enter in the box starts, as the start button does.
    ("Return", r"1 分の禁煙を始めました"),
    ("", r"禁煙時間が終了しました。1 分 我慢できました。今日はじめての達成です。"
         r"何かキーを押すとアラームが止まります", 20),
    ("Escape", r"アラームを止めました"),
    ("Tab Tab", r"禁煙時間（分） text"),
    ("Return", r"1 分の禁煙を始めました"),
    ("", r"禁煙時間が終了しました。1 分 我慢できました。今日 2 回目、合計 2 分です。"
         r"何かキーを押すとアラームが止まります", 20),
    ("Escape", r"アラームを止めました"),
]

# A real minute: the screen reader's own keys reach it before the program, and a slower
# clock would give it no time to keep them. Meanwhile the cost window, a second window.
ALARM_IN_REAL_TIME = [
    ("type:1 Return", r"1 分の禁煙を始めました"),
    ("F10", r"^強制解除"),
    ("Right Right", r"^たばこ代ｼﾐｭﾚｰｼｮﾝ"),
    # Orca 48 now and then names the window alone as it opens, not its first box.
    ("Return", r"その他の本数 text|たばこ代ｼﾐｭﾚｰｼｮﾝ frame", 15),
    # F5 in the cost window gives the main window's time left.
    ("F5", r"残り時間 0 分 \d+ 秒"),
    ("Tab Tab", r"逆計算 (push )?button"),
    # Three messages; once they are closed, the focus is on the first input left out.
    ("space", r"たばこの単価が選択されていません"),
    ("Return", r"期間が単価が選択されていません"),
    ("Return", r"目標金額が入力されていません"),
    ("Return", r"たばこの単価\W.*250円/20本"),
    # Back in the main window after the second one, the menus from the keyboard once more.
    ("alt+F4", r"SORAVEL|常に手前に表示 check box"),
    ("F10", r"^強制解除"),
    ("Right", r"^常に手前に表示"),
    ("Escape Escape", r"常に手前に表示 check box"),
    ("", r"禁煙時間が終了しました。1 分 我慢できました。今日はじめての達成です。"
         r"何かキーを押すとアラームが止まります", 75),
    # Where-am-I is the screen reader's own: it does not answer the alarm, and says it.
    ("KP_Enter", r"禁煙時間が終了し、アラームが鳴っています。何かキーを押すとアラームが止まります"),
    ("F5", r"禁煙時間が終了し、アラームが鳴っています"),
    ("Escape", r"アラームを止めました"),
]

COST_WINDOW = [
    ("Tab", r"その他の値段（円） text"),
    ("Tab", r"逆計算 (push )?button"),
    ("Tab", r"目標金額（円） text"),
    # The price group is one stop, entered on its top option while none is selected, and
    # named on entering it (with all that is said on the way, from the key's name on). Orca
    # 48 names a group by the frame it lies in once more, and again at every step: only GTK
    # tells it which group a button belongs to, and Qt has no way to.
    ("Tab", r"^tab たばこの単価( panel)?\W+(たばこの単価\W+)?250円/20本"),
    ("Down", r"^(たばこの単価\W+)?270円/20本"),
    ("Down", r"^(たばこの単価\W+)?280円/20本"),
    ("Up", r"^(たばこの単価\W+)?270円/20本"),
    # The period options lie over their frame: their group is named as the first one's label,
    # which Orca 48 says once more as the label of the button.
    ("Tab", r"^tab 期間\W+(期間 )?1ヶ月\(30日\)"),
    ("Down", r"^3ヶ月\(90日\)"),
    ("Tab", r"その他の期間（日） text"),
    ("Tab", r"期間金額の計算 (push )?button"),
    ("Tab", r"1日の喫煙本数 text"),
    ("type:20 shift+Tab", r"期間金額の計算 (push )?button"),
    # 13.5 yen a cigarette, 20 a day for 90 days.
    ("space", r"期間金額 24,300 円"),
    # Back to the selected options, then to the target amount.
    ("shift+Tab shift+Tab", r"3ヶ月\(90日\)"),
    ("shift+Tab", r"270円/20本"),
    ("shift+Tab", r"目標金額（円） text"),
    ("type:12150 shift+Tab", r"逆計算 (push )?button"),
    # The cigarettes the amount allows, in words of their own.
    ("space", r"1日に吸える本数 10 本"),
]

KEY_NAMES = {"tab", "return", "escape", "space", "F5", "F10", "left alt", "left shift"}


class SpeechTest(unittest.TestCase):
    """Each test starts Orca and the program anew: Orca 48 passes over more and more of a
    program's events the longer it has watched programs come and go."""

    def setUp(self):
        self.program = None
        self.reader = ScreenReader().__enter__()

    def start(self, env=None):
        self.program = Program(PROGRAM, env=env)
        self.frame = self.program.main_window()
        wait_for(self.program.visible_windows, what="the mapped main window")
        self.reader.wait_for_speech("禁煙時間（分） text", timeout=15)

    def tearDown(self):
        if self.program is not None:
            self.program.end()
        self.reader.__exit__(None, None, None)

    def said(self, pattern, timeout=8):
        """Waits until one utterance, or all of them in a row, match the pattern."""
        def heard():
            spoken = self.reader.spoken()
            return spoken and (any(re.search(pattern, s) for s in spoken)
                               or re.search(pattern, " ".join(spoken)))
        return wait_for(heard, timeout=timeout,
                        what=f"Orca to say {pattern!r}, not only {self.reader.spoken()}")

    def steps(self, table):
        for keys, pattern, *wait in table:
            with self.subTest(keys=keys, pattern=pattern):
                self.reader.mark()
                for key in keys.split():
                    if key.startswith("type:"):
                        run("xdotool", "type", "--delay", "100", key[len("type:"):])
                    else:
                        self.reader.key(key)
                if pattern is None:
                    time.sleep(1.5)
                    self.assertLessEqual(set(self.reader.spoken()), KEY_NAMES)
                else:
                    self.said(pattern, *wait)

    def test_main_window_by_keyboard(self):
        self.start()
        self.steps(MAIN_WINDOW)

    def test_zero_twice_with_the_window_in_front(self):
        # Whichever notification server the bus starts, how to stop the alarm is said by the
        # program alone.
        self.start(dict(os.environ, LD_PRELOAD=faketime_library(), FAKETIME="+0 x10"))
        self.steps(ZERO_TWICE)

    def test_alarm_in_real_time(self):
        self.start()
        self.steps(ALARM_IN_REAL_TIME)

    def test_counting_says_nothing_unasked(self):
        self.start()
        minutes = find(self.frame, lambda n: n.name == "禁煙時間（分）")
        minutes.queryEditableText().setTextContents("3")
        press(find(self.frame, lambda n: n.name == "禁煙スタート"))
        self.said("3 分の禁煙を始めました")
        time.sleep(1)
        self.reader.mark()
        time.sleep(10)
        self.assertEqual(self.reader.spoken(), [])

    def test_cost_window_by_keyboard(self):
        self.start()
        press(menu_item(self.frame, "たばこ代ｼﾐｭﾚｰｼｮﾝ"))
        self.said("その他の本数 text", timeout=15)
        self.steps(COST_WINDOW)

    def test_version_dialog_reads_its_title_and_notices_once(self):
        self.start()
        self.reader.mark()
        press(menu_item(self.frame, "ﾊﾞｰｼﾞｮﾝ情報"))
        self.said("ﾊﾞｰｼﾞｮﾝ情報 dialog")
        self.said("SORAVEL\u3000Ver1.2")
        self.said("MIT ライセンス")
        time.sleep(1)
        self.assertEqual(sum(s.count("© 2026 SORAVEL 開発者") for s in self.reader.spoken()), 1)


def relation_targets(node, relation_type):
    for relation in node.getRelationSet():
        if relation.getRelationType() == relation_type:
            return [relation.getTarget(i) for i in range(relation.getNTargets())]
    return []


class AccessibilityTest(unittest.TestCase):
    """What needs no screen reader: the names, relations and descriptions it reads."""

    def setUp(self):
        self.program = start(self, PROGRAM)
        self.frame = self.program.main_window()

    def label(self, root, pattern):
        return wait_for(lambda: find(root, lambda n: n.getRole() == pyatspi.ROLE_LABEL
                                     and re.fullmatch(pattern, n.name or "")),
                        what=f"a label named {pattern!r}")

    def test_values_carry_their_captions(self):
        press(menu_item(self.frame, "たばこ代ｼﾐｭﾚｰｼｮﾝ"))
        cost = wait_for(lambda: [f for f in self.program.top_levels("frame")
                                 if f.name == "たばこ代ｼﾐｭﾚｰｼｮﾝ"], what="the cost window")[0]
        rows = [
            # window, value's name, its caption's name
            (self.frame, r"現在の時刻 \d\d:\d\d:\d\d", "現在の時刻"),
            (self.frame, r"残り時間 0 分", "残り時間"),
        ]
        for root, value, caption in rows:
            with self.subTest(value=value):
                node = self.label(root, value)
                self.assertEqual([t.name for t in relation_targets(
                    node, pyatspi.RELATION_LABELLED_BY)], [caption])
        self.label(self.frame, r"0 秒")
        for box, caption in (("期間金額（円）", "期間金額"), ("1日に吸える本数（本）", "1日の喫煙本数")):
            with self.subTest(box=box):
                node = find(cost, lambda n, name=box: n.getRole() == pyatspi.ROLE_TEXT
                            and n.name == name)
                self.assertIsNotNone(node)
                self.assertEqual([t.name for t in relation_targets(
                    node, pyatspi.RELATION_LABELLED_BY)], [caption])

    def test_version_dialog_button_describes_the_dialog(self):
        press(menu_item(self.frame, "ﾊﾞｰｼﾞｮﾝ情報"))
        dialog = wait_for(lambda: self.program.top_levels("dialog"), what="the dialog")[0]
        ok = find(dialog, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON)
        # The rights notice is left out: a screen reader reads it as the dialog's own text.
        self.assertEqual(ok.description.split("\n"),
                         ["SORAVEL\u3000Ver1.2",
                          "MIT ライセンスのもとで公開しています。本ソフトウェアは現状のまま提供され、"
                          "いかなる保証もありません。"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
