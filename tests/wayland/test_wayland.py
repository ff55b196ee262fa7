# SPDX-License-Identifier: MIT
"""The program under real Wayland compositors (headless sway and weston): it runs on X11
wherever Xwayland is offered, unless the user chose a platform; as a native Wayland client it
shows always in front as unavailable and, at zero, asks the compositor for activation, which
marks the window urgent or brings it forward; and without Qt's Wayland plugin it says so."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "x11"))

import pyatspi  # noqa: E402

from compositor import Sway, Weston  # noqa: E402
from desktop import (Program, faketime_library, find, is_checked, menu_item,  # noqa: E402
                     press, wait_for)

PROGRAM = sys.argv.pop(1)
CAPTION = "常に手前に表示"
WHY = ("Wayland のデスクトップでは、プログラムからウィンドウを常に手前に表示できません。"
       "デスクトップのウィンドウ メニューに同じ機能があれば、そちらをお使いください。")
NO_PLUGIN = ("soravel: cannot open a window: Qt's Wayland platform plugin is missing; install "
             "the package qt6-wayland (tried WAYLAND_DISPLAY=\"{}\")\n")


def platform_of(pid):
    """The Qt platform plugin the process has loaded: "xcb", "wayland" or None."""
    with open(f"/proc/{pid}/maps") as f:
        maps = f.read()
    if "libqxcb.so" in maps:
        return "xcb"
    if "libqwayland-" in maps:
        return "wayland"
    return None


def free_x_display():
    """A display number no X server of this machine answers at."""
    for number in range(150, 250):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and \
                not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise AssertionError("no free display number")


def check_box(frame):
    return find(frame, lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX and n.name == CAPTION)


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.cleanups = []

    def tearDown(self):
        for cleanup in reversed(self.cleanups):
            cleanup()

    def compositor(self, make):
        made = make()
        self.cleanups.append(made.end)
        return made

    def program(self, env, args=(), stderr=subprocess.DEVNULL):
        program = Program(PROGRAM, env=env, args=args, stderr=stderr)
        self.cleanups.append(program.end)
        return program

    def main_window(self, program):
        return wait_for(lambda: program.top_levels("frame"), timeout=20, what="main window")[0]

    def test_platform_chosen(self):
        # (row, compositor, environment changes, arguments, platform)
        cases = [
            ("sway", lambda: Sway(xwayland=True), [
                ("Xwayland, no session type", {}, (), "xcb"),
                ("Xwayland, session type tty", {"XDG_SESSION_TYPE": "tty"}, (), "xcb"),
                ("Xwayland, session type wayland", {"XDG_SESSION_TYPE": "wayland"}, (), "xcb"),
                ("Xwayland, Wayland chosen", {"QT_QPA_PLATFORM": "wayland"}, (), "wayland"),
                ("Xwayland, -platform wayland", {}, ("-platform", "wayland"), "wayland"),
            ]),
            ("sway", lambda: Sway(xwayland=False), [
                ("no Xwayland", {}, (), "wayland"),
                ("no Xwayland, a DISPLAY no server answers", {"DISPLAY": free_x_display()},
                 (), "wayland"),
            ]),
            ("weston", lambda: Weston(xwayland=True), [
                ("Xwayland, no session type", {}, (), "xcb"),
            ]),
            ("weston", lambda: Weston(xwayland=False), [
                ("no Xwayland", {}, (), "wayland"),
            ]),
        ]
        for name, make, rows in cases:
            with make() as compositor:
                for row, changes, args, platform in rows:
                    with self.subTest(f"{name}: {row}"):
                        program = Program(PROGRAM, env=compositor.client_env(**changes),
                                          args=args)
                        try:
                            self.main_window(program)
                            self.assertEqual(platform_of(program.pid), platform)
                            if isinstance(compositor, Sway):
                                view = wait_for(lambda: compositor.view_of(program.pid),
                                                what="sway to manage the window")
                                self.assertEqual(view["shell"], "xwayland" if platform == "xcb"
                                                 else "xdg_shell")
                        finally:
                            program.end()

    def test_always_in_front_shown_unavailable_only_on_wayland(self):
        for xwayland in (False, True):
            with self.subTest(xwayland=xwayland), Sway(xwayland=xwayland) as sway:
                program = Program(PROGRAM, env=sway.client_env())
                try:
                    frame = self.main_window(program)
                    box = check_box(frame)
                    item = menu_item(frame, CAPTION)
                    self.assertEqual(enabled(box), xwayland)
                    self.assertEqual(enabled(item), xwayland)
                    self.assertEqual(box.description, "" if xwayland else WHY)
                    self.assertEqual(item.description, "" if xwayland else WHY)
                    if not xwayland:
                        # A screen reader's press is refused too.
                        press(item)
                        time.sleep(0.5)
                        self.assertFalse(is_checked(box))
                        self.assertFalse(is_checked(item))
                finally:
                    program.end()

    def test_at_zero_the_compositor_is_asked(self):
        # (row, compositor, what sway shows once the countdown has ended; None: as the
        # version decides)
        rows = [
            ("Wayland, sway marks urgent", lambda: Sway(activation="urgent"), "urgent"),
            ("Wayland, sway brings forward", lambda: Sway(activation="focus"), None),
            ("Xwayland, sway marks urgent", lambda: Sway(xwayland=True), "urgent"),
        ]
        for row, make, shown in rows:
            with self.subTest(row), make() as sway:
                if shown is None:
                    # sway 1.7 brings the window forward at any request; later ones (1.10
                    # here) only at one that carries the serial of input the window had, and
                    # else mark it urgent, as the program's request at zero carries none.
                    shown = "focused" if sway.version() <= (1, 7) else "urgent"
                self.zero_under(sway, shown)

    def zero_under(self, sway, shown):
        # Ten seconds a second: a one-minute countdown ends in six. On Wayland, the client
        # library writes each request the program makes.
        env = sway.client_env(LD_PRELOAD=faketime_library(), FAKETIME="+0 x10",
                              PULSE_SERVER="unix:/nonexistent/pulse", WAYLAND_DEBUG="client")
        native = "DISPLAY" not in env
        requests = tempfile.TemporaryFile(mode="w+")
        self.cleanups.append(requests.close)
        program = Program(PROGRAM, env=env, stderr=requests)
        other = None
        try:
            frame = self.main_window(program)
            find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText() \
                .setTextContents("1")
            start = find(frame, lambda n: n.name == "禁煙スタート")
            press(start)
            wait_for(lambda: not enabled(start), what="the countdown to start")
            # Another program's window takes the focus, as sway gives it to a new window.
            other = subprocess.Popen(["weston-flower"], env=sway.client_env(),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            flower = wait_for(lambda: sway.view_of(other.pid), what="the other window")
            wait_for(lambda: sway.view_of(other.pid)["focused"], what="the other window's focus")
            view = sway.view_of(program.pid)
            self.assertFalse(view["focused"])
            self.assertFalse(view["urgent"])
            self.assertTrue(flower)

            wait_for(lambda: enabled(start), timeout=20, what="zero")
            if native:
                wait_for(lambda: self.asked_for_activation(requests), what="the request")
            view = wait_for(lambda: (lambda v: v if v[shown] else None)(
                sway.view_of(program.pid)), timeout=5, what=f"the window to be {shown}")
            if shown == "urgent":
                self.assertFalse(view["focused"])
                self.assertTrue(sway.view_of(other.pid)["focused"])
        finally:
            if other is not None:
                other.kill()
                other.wait(timeout=10)
            program.end()

    @staticmethod
    def asked_for_activation(requests):
        """Whether the program asked, in the requests the client library wrote, for a token
        in its own name and then for its window's activation with it. (The library names an
        object interface@id, and since 1.22 interface#id.)"""
        requests.seek(0)
        said = requests.read()
        named = said.find('.set_app_id("org.soravel.Soravel")')
        return named >= 0 and re.search(
            r'-> xdg_activation_v1[@#]\d+\.activate\("[^"]+", wl_surface[@#]\d+\)', said[named:])

    def test_without_the_wayland_plugin(self):
        # A copy of the program whose qt.conf has Qt look for plugins in a folder that holds
        # every platform plugin of the system's but Wayland's.
        machine = tempfile.mkdtemp()
        self.cleanups.append(lambda: shutil.rmtree(machine))
        installed = os.path.join(os.environ["SORAVEL_QT_PLUGINS"], "platforms")
        platforms = os.path.join(machine, "plugins", "platforms")
        os.makedirs(platforms)
        kept = [f for f in os.listdir(installed) if "wayland" not in f]
        self.assertTrue(0 < len(kept) < len(os.listdir(installed)))
        for plugin in kept:
            os.symlink(os.path.join(installed, plugin), os.path.join(platforms, plugin))
        with open(os.path.join(machine, "qt.conf"), "w") as f:
            f.write(f"[Paths]\nPlugins={os.path.join(machine, 'plugins')}\n")
        program = os.path.join(machine, "soravel")
        shutil.copy(PROGRAM, program)

        with self.subTest("no Xwayland"), Sway() as sway:
            done = subprocess.run([program], env=sway.client_env(), capture_output=True,
                                  text=True, timeout=30)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stderr, NO_PLUGIN.format(sway.env["WAYLAND_DISPLAY"]))

        # Where Xwayland is offered, the plugin is not needed.
        with self.subTest("Xwayland"), Sway(xwayland=True) as sway:
            started = Program(program, env=sway.client_env())
            try:
                self.main_window(started)
                self.assertEqual(platform_of(started.pid), "xcb")
            finally:
                started.end()


if __name__ == "__main__":
    unittest.main(verbosity=2)
