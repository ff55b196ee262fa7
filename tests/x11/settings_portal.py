# SPDX-License-Identifier: MIT
"""A stand-in for the desktop's settings portal (org.freedesktop.portal.Settings, version 1)
that a test owns on its session bus: it serves the settings named on its command line as
"NAMESPACE KEY VALUE" triples, strings all, as GNOME's portal serves GNOME's settings, and
answers anything else as the portal does, with NotFound. The real portal is not installed for
the tests: with it installed, Qt 6.8 has the bus start it at every start of every program."""

import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = """
<node><interface name="org.freedesktop.portal.Settings">
  <method name="Read">
    <arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="v" direction="out"/>
  </method>
  <property name="version" type="u" access="read"/>
</interface></node>"""

words = sys.argv[1:]
settings = {(words[i], words[i + 1]): words[i + 2] for i in range(0, len(words) - 2, 3)}


def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
    namespace, key = parameters.unpack()
    if (namespace, key) not in settings:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                     "Requested setting not found")
        return
    # Version 1 wraps the value in a second variant.
    value = GLib.Variant("v", GLib.Variant("s", settings[(namespace, key)]))
    invocation.return_value(GLib.Variant("(v)", (value,)))


def on_property(*_):
    return GLib.Variant("u", 1)


def on_bus(bus, _name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    bus.register_object(PATH, info, on_call, on_property, None)


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus,
                 lambda *_: print("ready", flush=True), lambda *_: loop.quit())
loop.run()
