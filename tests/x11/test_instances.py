# SPDX-License-Identifier: MIT
"""One instance per session under load and whatever two starts' environments say, the lock
file, what another local user can do to it, what the program touches (no network socket, no
file written but its lock, nothing left behind), and that it never lives on without a window."""

import ctypes
import fcntl
import os
import pwd
import random
import re
import resource
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import pyatspi

from desktop import (Program, active_window, faketime_library, find, kill_hard, menu_item,
                     net_wm_state, press, run, texts, wait_for, window_geometry, window_pid)
from sound_server import SoundServer

PROGRAM = sys.argv.pop(1)
# The user's runtime folder as the system makes it, where the lock lives whatever the
# environment says; the session's own where the session script could make one.
RUNTIME = f"/run/user/{os.geteuid()}"


def private_runtime():
    """Whether the runtime folder is this session's own, to change as a test likes."""
    with open("/proc/self/mountinfo") as mounts:
        return any(line.split()[4] in ("/run/user", "/run") and " soravel-run " in line
                   for line in mounts)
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


class ProgramsTest(unittest.TestCase):
    """A test of the program's starts, each of which it ends after it, whatever its outcome."""

    def end_every_start(self):
        """From here on, what the test starts is ended after it, before what the test set up
        until now is taken away."""
        self.started = []
        self.addCleanup(self.end_started)

    def end_started(self):
        for program in self.started:
            program.end()

    def start(self, env=None):
        program = Program(PROGRAM, env=env)
        self.started.append(program)
        return program


class InstancesTest(ProgramsTest):
    def setUp(self):
        self.end_every_start()

    def test_twenty_starts_at_once_give_one_window(self):
        programs = [self.start() for _ in range(20)]

        def settled():
            mains = [p for p in programs if p.top_levels("frame")]
            refused = {p: p.message_box() for p in programs if p not in mains}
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
        self.assertIsNone(again.message_box())

    def test_lock_file_is_the_users_alone(self):
        program = self.start()
        wait_for(lambda: program.top_levels("frame"), what="main window")
        lock = os.path.join(RUNTIME, "soravel.lock")
        mode = os.stat(lock)
        self.assertEqual(mode.st_uid, os.getuid())
        self.assertEqual(stat.S_IMODE(mode.st_mode), 0o600)
        self.assertEqual(lock_held_by(program.pid), [lock])

    def test_no_network_and_no_file_but_the_lock(self):
        with tempfile.TemporaryDirectory() as home:
            env = dict(os.environ, HOME=home)
            for variable in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                             "XDG_STATE_HOME"):
                env.pop(variable, None)
            program = self.start(env)
            frame = program.main_window()
            # Exercise it a little: a countdown, the cost window with a calculation.
            find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText() \
                .setTextContents("3")
            press(find(frame, lambda n: n.name == "禁煙スタート"))
            press(menu_item(frame, "たばこ代ｼﾐｭﾚｰｼｮﾝ"))
            wait_for(lambda: len(program.visible_windows()) == 2, what="the cost window")
            time.sleep(1.5)

            pid = program.pid
            self.assertEqual(socket_inodes(pid) & network_inodes(pid), set())
            lock = os.path.join(RUNTIME, "soravel.lock")
            self.assertEqual([f for f in files_open_for_writing(pid)
                              if os.path.realpath(f) != os.path.realpath(lock)], [])
            program.end()
            left = [os.path.join(d, f) for d, _, files in os.walk(home) for f in files]
            self.assertEqual(left, [])


def windows_of(pid):
    """The process's windows on screen."""
    out = run("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", ".")
    return [int(w) for w in out.split() if window_pid(int(w)) == pid]


def lock_held_by(pid):
    """The lock files the process holds open."""
    found = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if os.path.basename(target) == "soravel.lock":
            found.append(target)
    return found


def describe(path):
    """What lies at a path, without following a link or opening anything."""
    try:
        st = os.lstat(path)
    except FileNotFoundError:
        return None
    link = os.readlink(path) if stat.S_ISLNK(st.st_mode) else None
    return (stat.S_IFMT(st.st_mode), stat.S_IMODE(st.st_mode), st.st_uid, link)


def serialize_on_tmp(test):
    """Only one test at a time on this machine that uses the user's folder in /tmp, which all
    sessions share: an flock on /tmp itself, which leaves nothing behind. The folder is removed
    afterwards when the test made it."""
    serial = os.open("/tmp", os.O_RDONLY | os.O_DIRECTORY)
    test.addCleanup(os.close, serial)
    wait_for(lambda: AnotherUserTest.try_lock(serial), timeout=120, interval=0.5,
             what="another test using /tmp to finish")
    per_user = f"/tmp/soravel-{os.geteuid()}"
    if describe(per_user) is None:
        test.addCleanup(shutil.rmtree, per_user, ignore_errors=True)
    return per_user


def main_window(program, timeout=20):
    return [program.main_window(timeout=timeout)]


def check_refused(test, program):
    box = wait_for(lambda: program.message_box(), timeout=20, what="the refusal")
    test.assertIn("２重起動はできません", texts(box))
    test.assertEqual(program.top_levels("frame"), [])
    press(find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON))
    test.assertEqual(program.process.wait(timeout=20), 0)


class EnvironmentsTest(ProgramsTest):
    """Two starts of one user's whose environments differ, in either order, or whose lock
    file or folder went away meanwhile: one main window, one refusal."""

    def setUp(self):
        if not private_runtime():
            # The lock then lies in the user's own runtime folder, or in /tmp.
            serialize_on_tmp(self)
        self.end_every_start()
        self.other = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.other)

    def start(self, changes, bare=False):
        env = {} if bare else dict(os.environ)
        if bare:
            # env -i, but for what reaching the desktop and its accessibility takes.
            for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"):
                if name in os.environ:
                    env[name] = os.environ[name]
        for name, value in changes.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        program = Program(PROGRAM, env=env)
        self.started.append(program)
        return program

    def test_second_start_is_refused(self):
        runtime = os.path.join(self.other, "runtime")
        os.makedirs(runtime, mode=0o700)
        cases = [
            ("second without XDG_RUNTIME_DIR", {}, {"XDG_RUNTIME_DIR": None}, False),
            ("first without XDG_RUNTIME_DIR", {"XDG_RUNTIME_DIR": None}, {}, False),
            ("another HOME, no cache or runtime folder", {},
             {"HOME": self.other, "XDG_CACHE_HOME": None, "XDG_RUNTIME_DIR": None}, False),
            ("another XDG_CACHE_HOME", {"XDG_RUNTIME_DIR": None},
             {"XDG_CACHE_HOME": self.other, "XDG_RUNTIME_DIR": None}, False),
            ("another XDG_RUNTIME_DIR", {}, {"XDG_RUNTIME_DIR": runtime}, False),
            ("env -i", {}, {}, True),
            ("the lock file removed meanwhile", {}, {}, False),
            ("the runtime folder removed meanwhile", {}, {}, False),
        ]
        for name, first_changes, second_changes, bare in cases:
            with self.subTest(name):
                if "meanwhile" in name and not private_runtime():
                    self.skipTest("the runtime folder is the user's own, not the session's")
                first = self.start(first_changes)
                main_window(first)
                if name == "the lock file removed meanwhile":
                    os.unlink(os.path.join(RUNTIME, "soravel.lock"))
                if name == "the runtime folder removed meanwhile":
                    shutil.rmtree(RUNTIME)
                    os.mkdir(RUNTIME, 0o700)
                second = self.start(second_changes, bare)
                check_refused(self, second)
                self.assertFalse(first.exited())
                kill_hard(first)


def serve_silently(test, server):
    """Takes every connection to the listening socket and keeps it, without a word, until the
    test ends; then the socket lets go of its name."""
    held = []

    def take():
        while True:
            try:
                held.append(server.accept()[0])
            except OSError:
                return
    taker = threading.Thread(target=take, daemon=True)
    taker.start()

    def stop():
        # Wakes the accept() that close() alone would leave waiting, and the name with it.
        server.shutdown(socket.SHUT_RDWR)
        taker.join(timeout=10)
        server.close()
        for connection in held:
            connection.close()
    test.addCleanup(stop)


def abstract_name():
    return f"\0soravel-{os.geteuid()}".encode()


class SquattersAndFloodsTest(ProgramsTest):
    """What other programs do to the name the running instance holds, before it starts or
    while it runs: another user floods it with connections, or a program of the user's own
    that is not SORAVEL listens on it. Still one main window, and a start refused."""

    def setUp(self):
        if not private_runtime():
            self.skipTest("needs a network namespace and runtime folder of the session's own")
        self.end_every_start()

    def test_a_flood_of_another_users_connections_is_worked_through(self):
        if os.geteuid() != 0:
            self.skipTest("acting as another user needs root")
        first = self.start()
        frame = main_window(first)[0]
        # Far more connections than a listener's queue holds, in half a second, by nobody.
        flood = ("import socket, sys, time\n"
                 "end = time.monotonic() + 0.5\n"
                 "while time.monotonic() < end:\n"
                 "    s = socket.socket(socket.AF_UNIX)\n"
                 "    s.setblocking(False)\n"
                 "    try:\n"
                 "        s.connect(b'\\0' + sys.argv[1].encode())\n"
                 "    except OSError:\n"
                 "        pass\n"
                 "    s.close()\n")
        nobody = pwd.getpwnam("nobody")
        subprocess.run([sys.executable, "-c", flood, f"soravel-{os.geteuid()}"],
                       user=nobody.pw_uid, group=nobody.pw_gid, extra_groups=[], check=True,
                       timeout=30)
        # Only the running instance's answer on its name can refuse the next start now.
        held = lock_held_by(first.pid)
        self.assertNotEqual(held, [])
        for lock in held:
            os.unlink(lock)
        second = self.start(dict(os.environ, XDG_RUNTIME_DIR=""))
        check_refused(self, second)
        self.assertEqual(first.top_levels("frame"), [frame])
        self.assertEqual(len(first.visible_windows()), 1)

    def test_a_program_of_the_users_on_the_name_does_not_block_the_start(self):
        # It takes every connection and says nothing, as many a server does.
        squatter = socket.socket(socket.AF_UNIX)
        squatter.bind(abstract_name())
        squatter.listen()
        serve_silently(self, squatter)
        began = time.monotonic()
        first = self.start()
        main_window(first)
        self.assertLess(time.monotonic() - began, 10)
        self.assertEqual(lock_held_by(first.pid), [os.path.join(RUNTIME, "soravel.lock")])
        check_refused(self, self.start())
        self.assertFalse(first.exited())
        self.assertEqual(len(first.visible_windows()), 1)


class ComeForwardTest(ProgramsTest):
    """A second start brings the running one's window to the front, un-minimised, besides
    showing its refusal."""

    def setUp(self):
        if not private_runtime():
            serialize_on_tmp(self)
        self.end_every_start()

    def test_minimised_window_comes_back_at_a_second_start(self):
        first = self.start()
        main_window(first)
        window = wait_for(first.visible_windows, what="the main window on screen")[0]
        run("xdotool", "windowminimize", str(window))
        wait_for(lambda: "_NET_WM_STATE_HIDDEN" in net_wm_state(window), what="minimised")
        wait_for(lambda: first.visible_windows() == [], what="the window off screen")
        second = self.start()
        box = wait_for(second.message_box, timeout=20, what="the refusal")
        self.assertIn("２重起動はできません", texts(box))
        wait_for(lambda: first.visible_windows() == [window], what="the window on screen again")
        self.assertNotIn("_NET_WM_STATE_HIDDEN", net_wm_state(window))
        press(find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON))
        self.assertEqual(second.process.wait(timeout=20), 0)
        wait_for(lambda: active_window() == window, what="the first window active")
        self.assertEqual(first.visible_windows(), [window])


class NoWindowNoProcessTest(ProgramsTest):
    """What would keep the program from showing its window ends it with one line and a
    non-zero status, the lock let go; an unusable scale factor is said and passed over."""

    def setUp(self):
        self.end_every_start()

    def start(self, command):
        program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   text=True)
        self.addCleanup(lambda: program.poll() is None and (program.kill(), program.wait()))
        return program

    def check_next_start_works(self):
        program = Program(PROGRAM)
        self.started.append(program)
        main_window(program)
        self.assertIsNone(program.message_box())

    def start_limited(self, option, value):
        """Starts the program under `ulimit option value`: "refused" with what it said, or
        "starts" once its window is on screen (then it is ended). Anything else fails."""
        program = self.start(["bash", "-c", f'ulimit -c 0; ulimit {option} {value}; exec "$0"',
                              PROGRAM])
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if program.poll() is not None:
                said = program.stderr.read()
                # Below what the program's libraries take, the dynamic loader refuses it
                # before it runs, in one line of its own.
                if program.returncode == 127 and re.fullmatch(
                        r"\S+: error while loading shared libraries: [^\n]+\n", said):
                    return "refused", "loader"
                self.assertEqual(program.returncode, 1, said)
                return "refused", said
            if windows_of(program.pid):
                program.kill()
                program.wait()
                return "starts", ""
            time.sleep(0.1)
        self.fail("neither a window nor an end within 30 s")

    def test_resource_limits_through_the_band(self):
        with open(PROGRAM, "rb") as binary:
            asan = b"__asan_init" in binary.read()
        # The address space, the data, the stack and the open files, each stepped from far
        # too little through the band where Qt, fontconfig and GLib used to abort or crash,
        # past what the program says it needs, to plenty. In between either outcome will do,
        # but nothing else.
        rows = [("-v", v, "refused") for v in (50000, 100000)] + \
               [("-v", v, None) for v in (102000, 104000, 106000, 108000, 110000, 150000,
                                          300000, 450000, 590000, 620000)] + \
               [("-v", 1500000, "starts"),
                ("-d", 10000, "refused"), ("-d", 20000, None), ("-d", 60000, None),
                ("-d", 150000, None), ("-d", 1000000, "starts"),
                ("-s", 64, "refused"), ("-s", 128, None), ("-s", 512, None),
                ("-s", 8192, "starts"),
                ("-n", 8, "refused"), ("-n", 12, None), ("-n", 24, None), ("-n", 48, None),
                ("-n", 1024, "starts")]
        for option, value, expected in rows:
            if option in ("-v", "-d") and asan:
                continue  # AddressSanitizer's own allocator takes more than any such limit
            with self.subTest(f"ulimit {option} {value}"):
                outcome, said = self.start_limited(option, value)
                if expected:
                    self.assertEqual(outcome, expected, said)
                if outcome == "refused" and said != "loader":
                    self.assertRegex(said, r"\Asoravel: the main window could not be shown "
                                           r"\((not enough (memory|stack)|too few file "
                                           r"descriptors): ulimit " + option + " is " +
                                           str(value) + r"( kB)?, the program needs at least "
                                           r"\d+( kB)?\)\n\Z")
        self.check_next_start_works()

    def test_the_address_space_it_says_it_needs_sounds_the_alarm(self):
        with open(PROGRAM, "rb") as binary:
            if b"__asan_init" in binary.read():
                self.skipTest("AddressSanitizer reserves far more address space than any limit")
        sound = SoundServer()
        self.addCleanup(sound.end)
        # A minute in two seconds.
        env = dict(os.environ, PULSE_SERVER=sound.address, LD_PRELOAD=faketime_library(),
                   FAKETIME="+0 x30")
        refused = Program(PROGRAM, env=env, stderr=subprocess.PIPE,
                          limits={resource.RLIMIT_AS: 100000 * 1024})
        self.started.append(refused)
        said = refused.process.stderr.read().decode()
        self.assertEqual(refused.process.wait(timeout=20), 1)
        needed = int(re.search(r"needs at least (\d+) kB", said).group(1))
        # A little more than said, for what one start maps more than another.
        program = Program(PROGRAM, env=env, limits={resource.RLIMIT_AS: (needed + 4096) * 1024})
        self.started.append(program)
        frame = main_window(program)[0]
        find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText().setTextContents("1")
        press(find(frame, lambda n: n.name == "禁煙スタート"))
        press(menu_item(frame, "たばこ代ｼﾐｭﾚｰｼｮﾝ"))
        wait_for(sound.loud_moments, timeout=20, what="the alarm on the sound server")
        self.assertFalse(program.exited())

    def test_display_that_never_answers(self):
        # An X server that takes the connection and never says a word: Qt waits for its
        # greeting without a limit. The name is an abstract one, which leaves nothing in /tmp.
        server = socket.socket(socket.AF_UNIX)
        self.addCleanup(server.close)
        for _ in range(100):
            number = random.randrange(20000, 60000)
            try:
                server.bind(f"\0/tmp/.X11-unix/X{number}".encode())
                break
            except OSError:
                continue
        server.listen()
        began = time.monotonic()
        program = self.start([PROGRAM, "-display", f":{number}"])
        _, said = program.communicate(timeout=60)
        self.assertEqual(program.returncode, 1)
        self.assertEqual(said, "soravel: the main window could not be shown "
                               "(nothing came on screen in time)\n")
        self.assertLess(time.monotonic() - began, 40)
        self.check_next_start_works()

    def test_unusable_scale_factor_is_passed_over(self):
        normal = Program(PROGRAM)
        self.started.append(normal)
        main_window(normal)
        window = wait_for(normal.visible_windows, what="the main window on screen")[0]
        size = window_geometry(window)[2:]
        normal.end()
        for factor in ("0", "-1", "nan", "1e9"):
            with self.subTest(factor):
                env = dict(os.environ, QT_SCALE_FACTOR=factor)
                program = Program(PROGRAM, env=env, stderr=subprocess.PIPE)
                self.started.append(program)
                main_window(program)
                window = wait_for(program.visible_windows, what="the main window on screen")[0]
                self.assertEqual(window_geometry(window)[2:], size)
                program.end()
                said = program.process.stderr.read().decode()
                self.assertEqual(said.splitlines()[0], f'soravel: QT_SCALE_FACTOR="{factor}" '
                                 "is not a usable scale factor and is ignored")

    def test_relative_runtime_folder_makes_no_folder(self):
        with tempfile.TemporaryDirectory() as here:
            program = Program(PROGRAM, env=dict(os.environ, XDG_RUNTIME_DIR="relative-run"),
                              cwd=here)
            self.started.append(program)
            main_window(program)
            time.sleep(1)
            program.end()
            self.assertEqual(os.listdir(here), [])


PR_SET_CHILD_SUBREAPER = 36


class SessionBusTest(unittest.TestCase):
    """The program uses the session's bus or none: it never starts one, a bus that takes the
    connection and never answers holds the start up some two seconds, and nothing the program
    started outlives it. The test takes in every process the program leaves behind."""

    def setUp(self):
        libc = ctypes.CDLL(None, use_errno=True)
        self.assertEqual(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0)
        self.addCleanup(libc.prctl, PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0)
        self.addCleanup(self.end_left_behind)
        self.home = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.home)
        self.runtime = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.runtime)

    @staticmethod
    def left_behind():
        """This process's children other than the ones it started itself: what ended
        processes left, handed to it."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as status:
                    fields = status.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == os.getpid() and fields[0] != "Z":
                with open(f"/proc/{entry}/cmdline", "rb") as command:
                    found.append((int(entry), command.read().replace(b"\0", b" ").decode()))
        return found

    def end_left_behind(self):
        for pid, _ in self.left_behind():
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)

    def run_to_its_window(self, env):
        """Starts the program, closes its window once it is on screen, and gives how long the
        window took and what the program said."""
        began = time.monotonic()
        program = Program(PROGRAM, env=env, stderr=subprocess.PIPE)
        self.addCleanup(program.end)
        window = wait_for(program.visible_windows, timeout=20, what="the main window on screen")
        shown = time.monotonic() - began
        run("wmctrl", "-i", "-c", hex(window[0]))
        self.assertEqual(program.process.wait(timeout=20), 0)
        # What it started has had the time to settle.
        time.sleep(1)
        return shown, program.process.stderr.read().decode()

    def test_without_a_session_bus_none_is_started(self):
        env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime)
        env.pop("DBUS_SESSION_BUS_ADDRESS")
        _, said = self.run_to_its_window(env)
        self.assertEqual(self.left_behind(), [])
        self.assertEqual(said, "")
        self.assertEqual(os.listdir(self.home), [])

    def test_a_bus_that_never_answers_is_given_up_after_two_seconds(self):
        path = os.path.join(self.runtime, "silent")
        server = socket.socket(socket.AF_UNIX)
        server.bind(path)
        server.listen()
        serve_silently(self, server)
        env = dict(os.environ, HOME=self.home, DBUS_SESSION_BUS_ADDRESS=f"unix:path={path}")
        shown, said = self.run_to_its_window(env)
        self.assertLess(shown, 12)
        self.assertEqual(said, f"soravel: the session bus (unix:path={path}) did not answer "
                               "within 2 s; going on without the desktop's notifications, "
                               "dock progress and screen readers\n")
        self.assertEqual(self.left_behind(), [])

    def test_the_bus_in_the_runtime_folder_is_the_sessions(self):
        # Where the session names no bus, systemd's user bus lies in the runtime folder.
        address = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        os.symlink(re.search(r"unix:path=([^,;]+)", address).group(1),
                   os.path.join(self.runtime, "bus"))
        env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime)
        env.pop("DBUS_SESSION_BUS_ADDRESS")
        program = Program(PROGRAM, env=env, stderr=subprocess.PIPE)
        self.addCleanup(program.end)
        # Reached by the screen readers' registry on the session's bus.
        main_window(program)
        program.end()
        self.assertEqual(program.process.stderr.read().decode(), "")
        self.assertEqual(self.left_behind(), [])


class AnotherUserTest(ProgramsTest):
    """A second local user prepares /tmp as they like, holding their own locks there, and
    the first user's program still starts, once."""

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("creating a second user and acting as that user needs root")
        if not private_runtime():
            self.skipTest("needs a runtime folder of the session's own to give away")
        for tool in ("useradd", "userdel", "runuser", "flock"):
            if shutil.which(tool) is None:
                self.skipTest(f"{tool} is not installed")
        # Only one such test on this machine at a time, since /tmp is shared: an flock on /tmp
        # itself, which leaves nothing behind.
        self.serial = os.open("/tmp", os.O_RDONLY | os.O_DIRECTORY)
        self.addCleanup(os.close, self.serial)
        wait_for(lambda: self.try_lock(self.serial), timeout=120, interval=0.5,
                 what="another run of this test to finish")
        self.per_user = f"/tmp/soravel-{os.geteuid()}"
        if describe(self.per_user) is not None:
            self.skipTest(f"{self.per_user} exists already; it is the user's own to keep")
        self.name = f"soravel-other-{os.getpid()}"
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell",
                        "/usr/sbin/nologin", self.name], check=True, timeout=30)
        self.addCleanup(subprocess.run, ["userdel", self.name], timeout=30)
        self.planted = []
        self.addCleanup(self.remove_planted)
        self.holders = []
        self.addCleanup(self.end_holders)
        self.end_every_start()
        self.home = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.home)
        # The cache folder of the user's home, the last place, is the test's own: a tmpfs over
        # it in this session's mount namespace.
        home = pwd.getpwuid(os.geteuid()).pw_dir
        self.cache = os.path.join(home, ".cache")
        cover = self.cache if os.path.isdir(self.cache) else home
        if not os.path.isdir(cover) or any(
                os.path.realpath(path).startswith(os.path.realpath(cover) + os.sep)
                for path in (PROGRAM, __file__)):
            self.skipTest(f"{cover} cannot be covered for the test")
        subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0700", "soravel-cache", cover],
                       check=True, timeout=10)
        self.addCleanup(subprocess.run, ["umount", cover], timeout=30)
        # The runtime folder the system made is not the user's (someone else's, for whatever
        # reason): the program must look elsewhere, and what is left is /tmp, where the other
        # user has been.
        os.chown(RUNTIME, pwd.getpwnam(self.name).pw_uid, -1)
        self.addCleanup(os.chown, RUNTIME, os.geteuid(), -1)

    @staticmethod
    def try_lock(fd):
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False

    def as_other(self, *command):
        subprocess.run(["runuser", "-u", self.name, "--", *command], check=True, timeout=10)

    def hold_as_other(self, path):
        """The other user keeps an flock on a file of theirs, as their own instance would."""
        holder = subprocess.Popen(["runuser", "-u", self.name, "--", "flock", "-n", path,
                                   "sleep", "300"], start_new_session=True)
        self.holders.append(holder)
        wait_for(lambda: self.locked(path), what=f"the other user's lock on {path}")

    @staticmethod
    def locked(path):
        with open(path) as file:
            try:
                fcntl.flock(file, fcntl.LOCK_SH | fcntl.LOCK_NB)
                return False
            except BlockingIOError:
                return True

    def plant(self, path):
        self.planted.append(path)
        return path

    def remove_planted(self):
        for path in reversed(self.planted):
            kind = describe(path)
            if kind is None:
                continue
            if stat.S_ISDIR(kind[0]):
                shutil.rmtree(path)
            else:
                os.unlink(path)

    def end_holders(self):
        for holder in self.holders:
            os.killpg(holder.pid, signal.SIGKILL)
            holder.wait(timeout=10)

    def start(self):
        # Whatever the environment says about the home and its cache.
        env = dict(os.environ, HOME=self.home)
        env.pop("XDG_CACHE_HOME", None)
        program = Program(PROGRAM, env=env)
        self.started.append(program)
        return program

    def check_starts_once(self, lock=None):
        first = self.start()
        wait_for(lambda: first.top_levels("frame"), timeout=20, what="the main window")
        self.assertIsNone(first.message_box())
        self.assertEqual(lock_held_by(first.pid),
                         [lock or os.path.join(self.cache, "soravel.lock")])
        second = self.start()
        box = wait_for(lambda: second.message_box(), timeout=20, what="the refusal")
        self.assertIn("２重起動はできません", texts(box))
        self.assertEqual(second.top_levels("frame"), [])
        press(find(box, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON))
        self.assertEqual(second.process.wait(timeout=20), 0)
        self.assertFalse(first.exited())
        # The cache folder outlives the session: ended as the user ends it, the program
        # leaves no lock file there.
        frame = first.top_levels("frame")[0]
        press(menu_item(frame, "終了"))
        confirm = wait_for(lambda: first.message_box(), what="the question before ending")
        press(find(confirm, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK"))
        self.assertEqual(first.process.wait(timeout=20), 0)
        self.assertEqual(os.listdir(self.cache) if os.path.isdir(self.cache) else [], [])
        self.assertEqual(os.listdir(self.home), [])

    def test_other_users_things_in_tmp(self):
        other = pwd.getpwnam(self.name).pw_uid
        # The other user's own folder under the user's name, open to all, with a lock of
        # theirs in it that they hold; and the name once shared by all users, held as well.
        self.as_other("mkdir", "-m", "0777", self.plant(self.per_user))
        self.as_other("touch", os.path.join(self.per_user, "soravel.lock"))
        self.hold_as_other(os.path.join(self.per_user, "soravel.lock"))
        self.as_other("touch", self.plant("/tmp/soravel.lock"))
        self.hold_as_other("/tmp/soravel.lock")
        # Qt's own stand-in for a runtime folder, when nobody has taken the name yet.
        qt_runtime = f"/tmp/runtime-{pwd.getpwuid(os.geteuid()).pw_name}"
        if describe(qt_runtime) is None:
            self.as_other("mkdir", "-m", "0700", self.plant(qt_runtime))
        planted = {path: describe(path) for path in self.planted}
        self.check_starts_once()
        self.assertEqual({path: describe(path) for path in self.planted}, planted)
        self.assertEqual(planted[self.per_user], (stat.S_IFDIR, 0o777, other, None))

    def test_other_users_link_in_tmp(self):
        # A link under the user's name to the other user's folder with a held lock in it.
        theirs = self.plant(f"/tmp/soravel-other-{os.getpid()}")
        self.as_other("mkdir", "-m", "0755", theirs)
        self.as_other("touch", os.path.join(theirs, "soravel.lock"))
        self.hold_as_other(os.path.join(theirs, "soravel.lock"))
        self.as_other("ln", "-s", theirs, self.plant(self.per_user))
        planted = {path: describe(path) for path in self.planted}
        self.check_starts_once()
        self.assertEqual({path: describe(path) for path in self.planted}, planted)
        self.assertEqual(os.listdir(theirs), ["soravel.lock"])

    def test_other_users_socket_under_the_users_name(self):
        # Any user may take any abstract socket name: the other user listens on the one
        # named after this user, as this user's own instance would.
        squat = ("import socket, sys, time; s = socket.socket(socket.AF_UNIX); "
                 "s.bind(b'\\0' + sys.argv[1].encode()); s.listen(); print(flush=True); "
                 "time.sleep(300)")
        holder = subprocess.Popen(["runuser", "-u", self.name, "--", sys.executable, "-c", squat,
                                   f"soravel-{os.geteuid()}"], stdout=subprocess.PIPE,
                                  start_new_session=True)
        self.holders.append(holder)
        self.assertEqual(holder.stdout.readline(), b"\n")
        self.plant(self.per_user)
        self.check_starts_once(os.path.join(self.per_user, "soravel.lock"))

    def test_other_users_fifo_in_tmp(self):
        self.as_other("mkfifo", "-m", "0666", self.plant(self.per_user))
        planted = {path: describe(path) for path in self.planted}
        self.check_starts_once()
        self.assertEqual({path: describe(path) for path in self.planted}, planted)


if __name__ == "__main__":
    unittest.main(verbosity=2)
