# SPDX-License-Identifier: MIT
"""A stand-in notification server that a test owns on its session bus: it lists the
capabilities named on its command line, writes every call it gets as one line of JSON on
stdout (with the caller's name on the bus), and on a line from stdin sends a signal as a
server does when the user acts: "invoke ID KEY" (ActionInvoked), "dismiss ID"
(NotificationClosed, closed by the user) or "expire ID" (NotificationClosed, expired).

Options before the capabilities make it misbehave as some servers do: "--taken=N" starts
with ids 1 to N handed out already, as a server that another program reached first;
"--mute-capabilities" never answers GetCapabilities; "--notify-delay=SECONDS" answers
Notify that much later."""

import argparse
import json
import sys
import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = """
<node><interface name="org.freedesktop.Notifications">
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="Notify">
    <arg type="s"/><arg type="u"/><arg type="s"/><arg type="s"/><arg type="s"/>
    <arg type="as"/><arg type="a{sv}"/><arg type="i"/><arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>"""
EXPIRED, DISMISSED, CLOSED = 1, 2, 3

parser = argparse.ArgumentParser()
parser.add_argument("--taken", type=int, default=0)
parser.add_argument("--mute-capabilities", action="store_true")
parser.add_argument("--notify-delay", type=float, default=0)
parser.add_argument("capabilities", nargs="*")
options = parser.parse_args()
capabilities = options.capabilities
shown = set(range(1, options.taken + 1))
last_id = options.taken
connection = None
held = []  # calls never answered, kept so that they stay unanswered


def report(**fields):
    print(json.dumps(fields, ensure_ascii=False), flush=True)


def emit(signal, *values):
    signature = {"NotificationClosed": "(uu)", "ActionInvoked": "(us)"}[signal]
    connection.emit_signal(None, PATH, NAME, signal, GLib.Variant(signature, values))


def on_call(_connection, sender, _path, _interface, method, parameters, invocation):
    global last_id
    args = parameters.unpack()
    if method == "GetCapabilities":
        report(call=method, sender=sender)
        if options.mute_capabilities:
            held.append(invocation)
        else:
            invocation.return_value(GLib.Variant("(as)", (capabilities,)))
    elif method == "Notify":
        app, replaces, icon, summary, body, actions, hints, timeout = args
        if replaces and replaces in shown:
            number = replaces
        else:
            last_id += 1
            number = last_id
        shown.add(number)
        report(call=method, sender=sender, id=number, app=app, replaces=replaces, icon=icon,
               summary=summary, body=body, actions=actions, hints=hints, timeout=timeout)

        def answer():
            invocation.return_value(GLib.Variant("(u)", (number,)))
            report(answered=number)
            return False

        if options.notify_delay:
            GLib.timeout_add(int(options.notify_delay * 1000), answer)
        else:
            answer()
    elif method == "CloseNotification":
        (number,) = args
        report(call=method, sender=sender, id=number)
        invocation.return_value(None)
        if number in shown:
            shown.discard(number)
            emit("NotificationClosed", number, CLOSED)
    else:
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "SORAVEL tests", "1", "1.2")))


def on_command(line):
    words = line.split()
    if words[0] == "invoke":
        emit("ActionInvoked", int(words[1]), words[2])
    elif words[0] in ("dismiss", "expire"):
        number = int(words[1])
        shown.discard(number)
        emit("NotificationClosed", number, DISMISSED if words[0] == "dismiss" else EXPIRED)
    return False


def read_commands():
    for line in sys.stdin:
        if line.strip():
            GLib.idle_add(on_command, line)
    GLib.idle_add(loop.quit)


def on_bus(bus, _name):
    global connection
    connection = bus
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    bus.register_object(PATH, info, on_call, None, None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus,
                 lambda bus, _name: report(ready=True, name=bus.get_unique_name()),
                 lambda *_: loop.quit())
threading.Thread(target=read_commands, daemon=True).start()
loop.run()
