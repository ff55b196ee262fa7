# SPDX-License-Identifier: MIT
"""One instance per session under load, the lock file, and what the program touches: no
network socket and no file written but its lock."""

import os
import stat
import sys
import tempfile
import time
import unittest

import pyatspi

from desktop import Program, find, kill_hard, menu_item, press, texts, wait_for

PROGRAM = sys.argv.pop(1)
NETWORK_TABLES = ("tcp", "tcp6", "udp", "udp6", "raw", "raw6", "udplite", "udplite6")


def socket_inodes(pid):
    inodes = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    return inodes


def network_inodes(pid):
    found = set()
    for table in NETWORK_TABLES:
        try:
            with open(f"/proc/{pid}/net/{table}") as lines:
                next(lines)
                found |= {line.split()[9] for line in lines}
        except OSError:
            continue
    return found


def files_open_for_writing(pid):
    """Paths of regular files the process holds open for writing."""
    found = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
            with open(f"/proc/{pid}/fdinfo/{fd}") as info:
                flags = int(next(l for l in info if l.startswith("flags:")).split()[1], 8)
        except (OSError, StopIteration):
            continue
        if flags & os.O_ACCMODE != os.O_RDONLY and target.startswith("/") \
                and os.path.isfile(target):
            found.append(target)
    return found


class InstancesTest(unittest.TestCase):
    def setUp(self):
        self.started = []

    def tearDown(self):
        for program in self.started:
            program.end()

    def start(self, env=None):
        program = Program(PROGRAM, env=env)
        self.started.append(program)
        return program

    def refusal(self, program):
        boxes = program.top_levels("alert") + program.top_levels("dialog")
        return boxes[0] if boxes else None

    def test_twenty_starts_at_once_give_one_window(self):
        programs = [self.start() for _ in range(20)]

        def settled():
            mains = [p for p in programs if p.top_levels("frame")]
            refused = {p: self.refusal(p) for p in programs if p not in mains}
            refused = {p: box for p, box in refused.items() if box is not None}
            return (mains, refused) if len(mains) + len(refused) == 20 else None
        mains, refused = wait_for(settled, timeout=90, interval=0.5, what="every start")
        self.assertEqual(len(mains), 1)
        self.assertEqual(len(refused), 19)
        for box in refused.values():
            self.assertIn("２重起動はできません", texts(box))
            press(find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON))
        for program in refused:
            self.assertEqual(program.process.wait(timeout=20), 0)
        self.assertFalse(mains[0].exited())
        self.assertEqual(len(mains[0].visible_windows()), 1)

        kill_hard(mains[0])
        began = time.monotonic()
        again = self.start()
        wait_for(lambda: again.top_levels("frame"), what="the new main window")
        self.assertLess(time.monotonic() - began, 10)
        self.assertIsNone(self.refusal(again))

    def test_lock_file_is_the_users_alone(self):
        program = self.start()
        wait_for(lambda: program.top_levels("frame"), what="main window")
        lock = os.path.join(os.environ["XDG_RUNTIME_DIR"], "soravel.lock")
        mode = os.stat(lock)
        self.assertEqual(mode.st_uid, os.getuid())
        self.assertEqual(stat.S_IMODE(mode.st_mode), 0o600)

    def test_no_network_and_no_file_but_the_lock(self):
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, HOME=home)
            for variable in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                             "XDG_STATE_HOME"):
                env.pop(variable, None)
            program = self.start(env)
            frame = wait_for(lambda: program.top_levels("frame"), what="main window")[0]
            # Exercise it a little: a countdown, the cost window with a calculation.
            find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText() \
                .setTextContents("3")
            press(find(frame, lambda n: n.name == "禁煙スタート"))
            press(menu_item(frame, "たばこ代ｼﾐｭﾚｰｼｮﾝ"))
            wait_for(lambda: len(program.visible_windows()) == 2, what="the cost window")
            time.sleep(1.5)

            pid = program.pid
            self.assertEqual(socket_inodes(pid) & network_inodes(pid), set())
            lock = os.path.join(os.environ["XDG_RUNTIME_DIR"], "soravel.lock")
            self.assertEqual([f for f in files_open_for_writing(pid)
                              if os.path.realpath(f) != os.path.realpath(lock)], [])
            program.end()
            left = [os.path.join(d, f) for d, _, files in os.walk(home) for f in files]
            self.assertEqual(left, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
