# SPDX-License-Identifier: MIT
"""At zero the program posts a desktop notification: checked against real notification
servers (dunst, notification-daemon, mate-notification-daemon) on the test's own session
bus, and against a stand-in server that the test drives, which invokes the notification's
actions and closes it as a user would, restarts, and answers late or never; other
connections on the bus send the server's signals as anyone can. The clock is sped up by
libfaketime."""

import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

import pyatspi

from desktop import Program, faketime_library, find, net_wm_state, press, run, wait_for
from dock import DockListener
from notifications import RealServer, StandInServer, send_signal
from sound_server import SoundServer

PROGRAM = sys.argv.pop(1)
TIME_UP = "禁煙時間が終了しました。"
# What the notification says at the first zero of the day, and at the second.
FIRST_ZERO = TIME_UP + "1 分 我慢できました。今日はじめての達成です。"
SECOND_ZERO = TIME_UP + "1 分 我慢できました。今日 2 回目、合計 2 分です。"
# What the window describes while no alarm is raised.
IDLE = "F5 キーで残り時間を読み上げます。"
ACTIONS = ["again", "もう一度", "stop", "止める"]


def held_by_dunst():
    """Notifications dunst holds: on screen, waiting, or closed into its history."""
    return sum(int(run("dunstctl", "count", kind).strip() or 0)
               for kind in ("displayed", "waiting", "history"))


def notify_calls(log):
    """The arguments of each Notify call that dbus-monitor saw, as lines."""
    log.flush()
    with open(log.name, encoding="utf-8") as seen:
        text = seen.read()
    calls = []
    for block in text.split("method call")[1:]:
        if "member=Notify" in block.splitlines()[0]:
            calls.append([line.strip() for line in block.splitlines()[1:]])
    return calls


class NotificationTest(unittest.TestCase):
    def setUp(self):
        self.log = tempfile.NamedTemporaryFile(mode="w+", suffix=".log")
        self.config = tempfile.NamedTemporaryFile(mode="w", suffix=".dunstrc")
        self.helpers = [
            subprocess.Popen(["dunst", "-config", self.config.name],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL),
            subprocess.Popen(["dbus-monitor", "interface='org.freedesktop.Notifications'"],
                             stdout=self.log, stderr=subprocess.DEVNULL),
        ]
        # Asked of the bus itself: a call to dunst would have the bus start a second one.
        wait_for(lambda: "boolean true" in run(
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
            "string:org.freedesktop.Notifications"), what="dunst on the bus")
        env = dict(os.environ, LD_PRELOAD=faketime_library(), FAKETIME="+0 x20")
        self.program = Program(PROGRAM, env=env)

    def tearDown(self):
        self.program.end()
        for helper in self.helpers:
            helper.kill()
            helper.wait(timeout=10)
        self.log.close()
        self.config.close()

    def test_time_up_posts_a_notification_that_leaves_the_sound_to_the_alarm(self):
        frame = self.program.main_window()
        find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText() \
            .setTextContents("1")
        press(find(frame, lambda n: n.name == "禁煙スタート"))
        calls = wait_for(lambda: notify_calls(self.log), timeout=120, interval=0.5,
                         what="the notification")
        wait_for(held_by_dunst, what="dunst to take it")

        self.assertEqual(len(calls), 1)
        strings = [value for line in calls[0] for value in re.findall(r'string "([^"]*)"', line)]
        # app_name, app_icon, summary, body, then the hints' keys and values.
        self.assertEqual(strings[:4], ["SORAVEL", "soravel", "SORAVEL", FIRST_ZERO])
        hints = strings[4:]
        self.assertIn("suppress-sound", hints)
        self.assertNotIn("sound-name", hints)
        self.assertEqual(held_by_dunst(), 1)
        # The countdown ended as usual: the start button is back.
        start = find(frame, lambda n: n.name == "禁煙スタート")
        wait_for(lambda: start.getState().contains(pyatspi.STATE_ENABLED), what="idle look")


class AlarmNotificationTest(unittest.TestCase):
    def setUp(self):
        self.sound = None
        self.servers = []
        self.program = None

    def tearDown(self):
        for helper in (self.program, *self.servers, self.sound):
            if helper is not None:
                helper.end()

    @property
    def server(self):
        return self.servers[-1]

    def start(self, *arguments, sound_server="unix:/nonexistent/pulse"):
        """The stand-in server, then the program at twenty times the speed, and a one-minute
        countdown; gives the main window and its start button."""
        self.servers.append(StandInServer(*arguments))
        env = dict(os.environ, PULSE_SERVER=sound_server, LD_PRELOAD=faketime_library(),
                   FAKETIME="+0 x20")
        self.program = Program(PROGRAM, env=env)
        frame = self.program.main_window()
        start = self.start_one_minute(frame)
        return frame, start

    @staticmethod
    def start_one_minute(frame):
        find(frame, lambda n: n.name == "禁煙時間（分）").queryEditableText() \
            .setTextContents("1")
        start = find(frame, lambda n: n.name == "禁煙スタート")
        press(start)
        return start

    def notification(self, number, server=None):
        server = server or self.server
        return wait_for(lambda: server.notified()[number:], timeout=30, interval=0.05,
                        what=f"notification {number + 1}")[0]

    def press_a_key(self):
        window = wait_for(self.program.visible_windows, what="the X window")[0]
        run("xdotool", "windowactivate", "--sync", str(window), "key", "shift")

    def assert_still_raised(self, frame, start):
        """The alarm waits on: its description stays and no countdown has started."""
        time.sleep(1)  # 20 s to the program
        self.assertTrue(frame.description.startswith(TIME_UP), frame.description)
        self.assertTrue(start.getState().contains(pyatspi.STATE_ENABLED))

    def test_again_starts_the_same_countdown_and_stop_silences_it(self):
        self.sound = SoundServer()
        frame, start = self.start("actions", "body", sound_server=self.sound.address)
        first = self.notification(0)
        self.assertEqual(first["actions"], ACTIONS)
        self.assertEqual((first["app"], first["summary"], first["body"]),
                         ("SORAVEL", "SORAVEL", FIRST_ZERO))
        # It stays until it is withdrawn, where the server allows.
        self.assertEqual(first["timeout"], 0)
        self.assertEqual(first["hints"]["urgency"], 2)
        self.assertEqual(first["hints"]["resident"], True)
        # The sound is the alarm's own, which an answer stops.
        self.assertIs(first["hints"]["suppress-sound"], True)
        self.assertNotIn("sound-name", first["hints"])
        self.assertEqual(frame.description, FIRST_ZERO)

        self.server.send(f"invoke {first['id']} again")
        again = time.monotonic()
        # The alarm is answered and its notification withdrawn; the same minute runs again.
        wait_for(lambda: first["id"] in self.server.closed(), what="the first one withdrawn")
        wait_for(lambda: not start.getState().contains(pyatspi.STATE_ENABLED),
                 what="the countdown running again")
        self.assertEqual(frame.description, IDLE)
        second = self.notification(1)
        self.assertLessEqual(abs(time.monotonic() - again - 60 / 20), 1)
        # In place of the first, for a server that leaves a closed popup on the screen.
        self.assertEqual(second["replaces"], first["id"])
        # The second zero of the day counts the first; the title and the actions stay.
        self.assertEqual((second["summary"], second["body"]), ("SORAVEL", SECOND_ZERO))
        self.assertEqual(second["actions"], first["actions"])

        wait_for(lambda: [w for w in self.sound.loud_moments() if w > again + 2], timeout=5,
                 what="the second zero's sound")
        self.server.send(f"invoke {second['id']} stop")
        stopped = time.monotonic()
        wait_for(lambda: second["id"] in self.server.closed(), what="the second one withdrawn")
        wait_for(lambda: frame.description == IDLE, what="the description cleared")
        # 160 s to the program: unanswered, the sound would have come back twice.
        time.sleep(8)
        self.assertEqual([w for w in self.sound.loud_moments() if w > stopped + 0.7], [])
        self.assertEqual(len(self.server.notified()), 2)
        self.assertTrue(start.getState().contains(pyatspi.STATE_ENABLED))

    def test_the_attention_mark_and_the_dock_go_with_an_answer_from_the_notification(self):
        dock = DockListener()
        self.addCleanup(dock.end)
        frame, start = self.start("actions", "body")
        # On another desktop at zero, the window is not brought forward: it asks for attention.
        window = wait_for(self.program.visible_windows, what="the X window")[0]
        run("xdotool", "set_desktop_for_window", str(window), "1")
        for number, action in enumerate(("again", "stop")):
            with self.subTest(action):
                shown = self.notification(number)
                wait_for(lambda: "_NET_WM_STATE_DEMANDS_ATTENTION" in net_wm_state(window),
                         what="the request for attention")
                wait_for(lambda: dock.seen() and dock.seen()[-1][1]["urgent"],
                         what="the urgent dock")
                self.server.send(f"invoke {shown['id']} {action}")
                wait_for(lambda: frame.description == IDLE, what="the answer")
                wait_for(lambda: "DEMANDS_ATTENTION" not in net_wm_state(window),
                         what="the request taken back")
                wait_for(lambda: not dock.seen()[-1][1]["urgent"], what="the dock's urgency gone")
                # Through the countdown that もう一度 started, up to its own zero.
                time.sleep(1.5)
                self.assertNotIn("DEMANDS_ATTENTION", net_wm_state(window))

    def test_a_key_in_the_window_withdraws_a_notification_without_actions(self):
        frame, _ = self.start("body")
        shown = self.notification(0)
        self.assertEqual(shown["actions"], [])
        self.press_a_key()
        wait_for(lambda: shown["id"] in self.server.closed(), what="the notification withdrawn")
        self.assertEqual(frame.description, IDLE)

    def test_closing_the_notification_answers_whatever_reason_the_server_gives(self):
        frame, start = self.start("actions", "body")
        # Closed by the user; and "expired", which is how mate-notification-daemon reports its
        # close box, although a notification posted without expiry never expires.
        for number, command in enumerate(("dismiss", "expire")):
            with self.subTest(command):
                if number:
                    self.start_one_minute(frame)
                shown = self.notification(number)
                self.assertEqual(shown["timeout"], 0)
                wait_for(lambda: frame.description.startswith(TIME_UP), what="the alarm")
                self.server.send(f"{command} {shown['id']}")
                wait_for(lambda: frame.description == IDLE, what="the description cleared")
                self.assertNotIn(shown["id"], self.server.closed())
                self.assertTrue(start.getState().contains(pyatspi.STATE_ENABLED))

    def test_the_servers_signals_from_another_connection_are_not_believed(self):
        frame, start = self.start("actions", "body")
        shown = self.notification(0)
        wait_for(lambda: frame.description.startswith(TIME_UP), what="the alarm")
        # Any program on the bus can send what the server sends: none of it answers.
        number = f"uint32:{shown['id']}"
        send_signal("ActionInvoked", number, "string:stop")
        send_signal("ActionInvoked", number, "string:again")
        send_signal("NotificationClosed", number, "uint32:2")
        self.assert_still_raised(frame, start)
        self.assertEqual(self.server.closed(), [])
        # The server itself still can.
        self.server.send(f"invoke {shown['id']} stop")
        wait_for(lambda: frame.description == IDLE, what="the description cleared")
        wait_for(lambda: shown["id"] in self.server.closed(), what="the notification withdrawn")

    def test_a_restarted_server_gets_the_notification_and_its_old_ids_mean_nothing(self):
        frame, start = self.start("actions", "body")
        first = self.notification(0)
        wait_for(lambda: frame.description.startswith(TIME_UP), what="the alarm")
        old = self.server
        old.end()
        # The new server has already given id 1, SORAVEL's old one, to another program.
        self.servers.append(StandInServer("--taken=1", "actions", "body"))
        again = self.notification(0)
        self.assertEqual((again["replaces"], again["actions"]), (0, ACTIONS))
        self.assertNotEqual(again["id"], first["id"])
        # The other program's notification, answered or closed there, is none of SORAVEL's.
        self.server.send(f"invoke {first['id']} stop")
        self.server.send(f"dismiss {first['id']}")
        self.assert_still_raised(frame, start)
        self.press_a_key()
        wait_for(lambda: again["id"] in self.server.closed(), what="the notification withdrawn")
        self.assertEqual(frame.description, IDLE)
        time.sleep(0.5)
        self.assertEqual(self.server.closed(), [again["id"]])

    def test_a_server_slow_to_answer_gets_the_buttons_and_a_late_id_is_not_lost(self):
        # GetCapabilities never answered; each Notify answered 3 s later, a minute to the
        # program.
        frame, start = self.start("--mute-capabilities", "--notify-delay=3", "actions", "body")
        shown = self.notification(0)
        self.assertEqual(shown["actions"], ACTIONS)
        wait_for(lambda: shown["id"] in self.server.answered(), what="the late id")
        self.server.send(f"invoke {shown['id']} stop")
        wait_for(lambda: frame.description == IDLE, what="the description cleared")
        wait_for(lambda: shown["id"] in self.server.closed(), what="the notification withdrawn")

        # Answered before its id has come: taken away as soon as it does.
        self.start_one_minute(frame)
        second = self.notification(1)
        wait_for(lambda: frame.description.startswith(TIME_UP), what="the second alarm")
        self.press_a_key()
        wait_for(lambda: frame.description == IDLE, what="the description cleared")
        self.assertNotIn(second["id"], self.server.answered())
        wait_for(lambda: second["id"] in self.server.closed(), timeout=10,
                 what="the late notification withdrawn")

    def test_quitting_withdraws_the_notification(self):
        self.start("actions", "body")
        shown = self.notification(0)
        window = wait_for(self.program.visible_windows, what="the X window")[0]
        run("wmctrl", "-i", "-c", hex(window))
        wait_for(self.program.exited, what="the end of the program")
        wait_for(lambda: shown["id"] in self.server.closed(), what="the notification withdrawn")


class RealServerTest(unittest.TestCase):
    """Servers that differ from the book: notification-daemon leaves a closed popup on the
    screen, buttons and all; mate-notification-daemon reports its close box as expiry."""

    def setUp(self):
        self.server = None
        self.program = None

    def tearDown(self):
        for helper in (self.program, self.server):
            if helper is not None:
                helper.end()

    def start(self, server):
        self.server = RealServer(server)
        env = dict(os.environ, PULSE_SERVER="unix:/nonexistent/pulse",
                   LD_PRELOAD=faketime_library(), FAKETIME="+0 x20")
        self.program = Program(PROGRAM, env=env)
        self.frame = self.program.main_window()

    def alarm(self):
        """A one-minute countdown to its end; gives the popups then on show."""
        AlarmNotificationTest.start_one_minute(self.frame)
        wait_for(lambda: self.frame.description.startswith(TIME_UP), timeout=20, what="the alarm")
        return wait_for(lambda: self.server.popups(TIME_UP), what="the popup")

    @staticmethod
    def click(node):
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        run("xdotool", "mousemove", str(e.x + e.width // 2), str(e.y + e.height // 2),
            "click", "1")

    def test_notification_daemon_shows_one_popup_whose_stop_answers(self):
        self.start("notification-daemon")
        self.alarm()
        window = wait_for(self.program.visible_windows, what="the X window")[0]
        run("xdotool", "windowactivate", "--sync", str(window), "key", "shift")
        wait_for(lambda: self.frame.description == IDLE, what="the answer")
        time.sleep(0.5)
        self.assertEqual(len(self.server.popups(TIME_UP)), 1, "the server keeps the popup")
        popups = self.alarm()
        time.sleep(0.5)
        self.assertEqual(len(self.server.popups(TIME_UP)), 1)
        # Its buttons answer only a real click, not the accessibility layer's.
        self.click(find(popups[0], lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                        and n.name == "止める"))
        wait_for(lambda: self.frame.description == IDLE, what="the answer from the popup")
        start = find(self.frame, lambda n: n.name == "禁煙スタート")
        self.assertTrue(start.getState().contains(pyatspi.STATE_ENABLED))

    def test_mate_notification_daemon_close_box_answers(self):
        self.start("mate-notification-daemon")
        popup = self.alarm()[0]
        # The close box beside the summary, the one button without a name.
        press(find(popup, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == ""))
        wait_for(lambda: self.frame.description == IDLE, what="the answer")
        self.assertEqual(self.server.popups(TIME_UP), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
