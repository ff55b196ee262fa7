# SPDX-License-Identifier: MIT
"""Soravel.exe under Wine, on a real X server with openbox: its windows as Win32 sees them
(read by window_probe.exe), driven by clicks and keys on Wine's X windows; the alarm's icon in
the notification area, and its sound on a PulseAudio server of the test's own."""

import os
import shutil
import subprocess
import sys
import tempfile
import math
import struct
import unittest
import wave
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "x11"))
from desktop import run, wait_for, window_geometry  # noqa: E402
from sound_server import SoundServer  # noqa: E402

PROGRAM = sys.argv.pop(1)
PROBE = sys.argv.pop(1)
FORM1 = os.path.join(os.path.dirname(__file__), "..", "..", "main_window", "form1.ui")

WS_MINIMIZE = 0x20000000
WS_THICKFRAME = 0x00040000
WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000
WS_EX_TOPMOST = 0x00000008
WS_EX_TOOLWINDOW = 0x00000080
WS_EX_APPWINDOW = 0x00040000
# _MOTIF_WM_HINTS functions Wine grants the window manager.
MWM_FUNC_RESIZE = 0x02
MWM_FUNC_MINIMIZE = 0x08
MWM_FUNC_MAXIMIZE = 0x10


class Window:
    def __init__(self, line):
        fields = line.split()
        self.handle = fields[0]
        self.style = int(fields[1], 16)
        self.exstyle = int(fields[2], 16)
        self.rect = tuple(int(v) for v in fields[3:7])
        self.client = (int(fields[7]), int(fields[8]))


def form_geometry(name):
    """A control's rectangle on the main window's central widget, from the form."""
    root = ElementTree.parse(FORM1).getroot()
    rect = root.find(f".//widget[@name='{name}']/property[@name='geometry']/rect")
    return tuple(int(rect.find(key).text) for key in ("x", "y", "width", "height"))


class WineWindowsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.prefix = os.path.join(cls.work, "prefix")
        # Debian's Wine puts its server's socket in a folder of its own under TMPDIR and
        # leaves the folder behind: here it goes with the prefix.
        os.mkdir(os.path.join(cls.work, "tmp"))
        cls.env = dict(os.environ, WINEPREFIX=cls.prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=", TMPDIR=os.path.join(cls.work, "tmp"))
        subprocess.run(["wineboot", "-i"], env=cls.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120, check=True)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.env, timeout=30)
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.started = []

    def tearDown(self):
        # Ends every Windows process of the prefix, then the launchers that wait for them.
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=30)
        for process in self.started:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=10)

    def start(self, env=None):
        process = subprocess.Popen(["wine", PROGRAM], env=env or self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.started.append(process)
        return process

    def probe(self, title):
        out = subprocess.run(["wine", PROBE, "windows", title], env=self.env,
                             capture_output=True, timeout=30).stdout.decode()
        return [Window(line) for line in out.splitlines() if line.strip()]

    def clipboard(self):
        return subprocess.run(["wine", PROBE, "clipboard"], env=self.env,
                              capture_output=True, timeout=30).stdout.decode()

    def x_windows(self, title):
        out = run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$")
        return [int(w) for w in out.split()]

    def tray_icons(self):
        """The icons in Wine's notification area: with no tray on the X desktop, Wine shows
        them in a window of its own, one child window each."""
        out = subprocess.run(["wine", PROBE, "tray"], env=self.env, capture_output=True,
                             timeout=30).stdout.decode(errors="replace")
        return [line for line in out.splitlines() if "\t__winex11_tray_icon\t" in line]

    def main_window(self, env=None):
        self.start(env)
        x_window = wait_for(lambda: self.x_windows("SORAVEL"), timeout=60,
                            what="the main window on X")[0]
        window = wait_for(lambda: self.probe("SORAVEL"), timeout=30, what="the main window")[0]
        return x_window, window

    def click(self, x_window, x, y):
        """Clicks at a point of the window's client area."""
        left, top, _, _ = window_geometry(x_window)
        run("xdotool", "mousemove", str(left + x), str(top + y), "sleep", "0.3", "click", "1")

    def keys(self, x_window, *keys):
        run("xdotool", "windowactivate", "--sync", str(x_window))
        for key in keys:
            run("xdotool", "key", "--delay", "150", key)

    def open_from_menu(self, x_window, menu_index, title):
        """Opens the first item of a menu with the keyboard: Alt selects the menu bar."""
        self.keys(x_window, "alt", *["Right"] * menu_index, "Down", "Return")
        return wait_for(lambda: self.probe(title), timeout=30, what=title)[0]

    def assert_fixed(self, window):
        self.assertEqual(window.style & WS_THICKFRAME, 0)
        self.assertEqual(window.style & WS_MINIMIZEBOX, 0)
        self.assertEqual(window.style & WS_MAXIMIZEBOX, 0)

    def test_main_window_is_one_fixed_window_352_wide(self):
        x_window, window = self.main_window()
        self.assertEqual(len(self.x_windows("SORAVEL")), 1)
        self.assertEqual(len(self.probe("SORAVEL")), 1)
        self.assert_fixed(window)
        width, height = window.client
        self.assertEqual(width, 352)
        # Qt's menu bar lies inside the client area, above the form's 161 pixels; the
        # always-in-front test clicks controls at the form's coordinates below it.
        menu_bar = height - 161
        self.assertTrue(15 <= menu_bar <= 40, f"menu bar of {menu_bar} px")
        self.assertEqual(window_geometry(x_window)[2:], (352, height))
        hints = run("xprop", "-id", str(x_window), "_MOTIF_WM_HINTS").split("=")[1]
        functions = int(hints.split(",")[1], 16)
        self.assertEqual(functions & (MWM_FUNC_RESIZE | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE),
                         0)
        # The window manager is refused a new size.
        run("xdotool", "windowsize", str(x_window), "600", "400")
        run("xdotool", "sync")
        self.assertEqual(self.probe("SORAVEL")[0].rect, window.rect)

    def test_always_in_front_sets_and_clears_topmost_in_place(self):
        x_window, window = self.main_window()
        self.assertEqual(window.exstyle & WS_EX_TOPMOST, 0)
        menu_bar = window.client[1] - 161
        x, y, _, height = form_geometry("Check1")
        for topmost in (WS_EX_TOPMOST, 0):
            self.click(x_window, x + 6, menu_bar + y + height // 2)
            now = wait_for(lambda: [w for w in self.probe("SORAVEL")
                                    if w.exstyle & WS_EX_TOPMOST == topmost],
                           timeout=15, what=f"topmost {bool(topmost)}")[0]
            self.assertEqual(now.handle, window.handle)
            self.assertEqual(now.rect, window.rect)

    def test_version_dialog_fixed_without_taskbar_button_cost_window_sizable_without_boxes(self):
        x_window, _ = self.main_window()
        dialog = self.open_from_menu(x_window, 3, "ﾊﾞｰｼﾞｮﾝ情報")
        self.assert_fixed(dialog)
        # No taskbar button for the dialog; the main window keeps its own.
        self.assertEqual(dialog.exstyle & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW), WS_EX_TOOLWINDOW)
        self.assertEqual(self.probe("SORAVEL")[0].exstyle & WS_EX_TOOLWINDOW, 0)
        cost = self.open_from_menu(x_window, 2, "たばこ代ｼﾐｭﾚｰｼｮﾝ")
        self.assertEqual(cost.style & WS_THICKFRAME, WS_THICKFRAME)
        self.assertEqual(cost.style & WS_MINIMIZEBOX, 0)
        self.assertEqual(cost.style & WS_MAXIMIZEBOX, 0)

    def test_second_start_is_refused_with_its_message_ends_and_restores_the_first(self):
        x_window, window = self.main_window()
        # Minimised, as the taskbar or Win+M leaves it; the second start brings it back.
        subprocess.run(["wine", PROBE, "minimize", window.handle], env=self.env,
                       capture_output=True, timeout=30, check=True)
        wait_for(lambda: [w for w in self.probe("SORAVEL")
                          if w.handle == window.handle and w.style & WS_MINIMIZE],
                 timeout=30, what="the main window minimised")
        second = self.start()
        box = wait_for(lambda: [w for w in self.x_windows("SORAVEL") if w != x_window],
                       timeout=60, what="the refusal")[0]
        self.assertEqual(len(self.probe("SORAVEL")), 2)
        # Qt's message boxes on Windows copy their title and text with Ctrl+C.
        self.keys(box, "ctrl+c")
        text = wait_for(lambda: "２重起動はできません" in self.clipboard() and self.clipboard(),
                        timeout=15, what="the refusal's text")
        self.assertIn("SORAVEL", text)
        wait_for(lambda: [w for w in self.probe("SORAVEL")
                          if w.handle == window.handle and not w.style & WS_MINIMIZE],
                 timeout=30, what="the main window restored")
        self.keys(box, "Return")
        self.assertEqual(second.wait(timeout=30), 0)
        self.assertEqual([w.handle for w in self.probe("SORAVEL")], [window.handle])

    def test_alarm_icon_in_the_notification_area_until_clicked_and_its_sound(self):
        sound = SoundServer()
        self.addCleanup(sound.end)
        # The sound scheme's alarm, which a fresh Wine prefix lacks: a second of a tone.
        tone = os.path.join(self.prefix, "alarm.wav")
        with wave.open(tone, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(22050)
            out.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(i / 5)))
                                     for i in range(22050)))
        subprocess.run(["wine", "reg", "add",
                        r"HKCU\AppEvents\Schemes\Apps\.Default\Notification.Looping.Alarm\.Current",
                        "/ve", "/d", "Z:" + tone.replace("/", "\\"), "/f"],
                       env=self.env, capture_output=True, timeout=60, check=True)
        x_window, window = self.main_window(dict(self.env, PULSE_SERVER=sound.address))
        self.assertEqual(self.tray_icons(), [])
        menu_bar = window.client[1] - 161
        x, y, width, height = form_geometry("禁煙時間分")
        self.click(x_window, x + width // 2, menu_bar + y + height // 2)
        self.keys(x_window, "ctrl+a", "1")
        x, y, width, height = form_geometry("Command1")
        self.click(x_window, x + width // 2, menu_bar + y + height // 2)
        # A minute in real time: Wine keeps its own clocks. Wine makes the icon's window
        # first and shows it a moment later.
        wait_for(lambda: [icon for icon in self.tray_icons() if icon.startswith("1\t")],
                 timeout=80, interval=1, what="the alarm's icon shown")
        icons = self.tray_icons()
        self.assertEqual(len(icons), 1, icons)
        self.assertTrue(icons[0].startswith("1\t"), icons)
        # Wine plays the program's alarm through PulseAudio.
        wait_for(sound.loud_moments, timeout=15, what="the alarm on the sound server")
        # A click on the icon answers: Wine's tray window holds it at its left end.
        tray = int(wait_for(lambda: self.x_windows("Wine System Tray"),
                            what="Wine's tray window")[0])
        left, top, _, height = window_geometry(tray)
        run("xdotool", "mousemove", str(left + 10), str(top + height // 2), "sleep", "0.3",
            "click", "1")
        wait_for(lambda: self.tray_icons() == [], timeout=15, what="the icon gone")


if __name__ == "__main__":
    unittest.main(verbosity=2)
