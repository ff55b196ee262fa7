# SPDX-License-Identifier: MIT
"""The X connection through which the benchmarks see a program's window come up."""

from Xlib import X, display

x = display.Display()
root = x.screen().root
CLIENT_LIST = x.intern_atom("_NET_CLIENT_LIST")
WM_PID = x.intern_atom("_NET_WM_PID")


def mapped_window(pid):
    """The viewable top-level window whose _NET_WM_PID is `pid`, or None. Under Wine that is
    the process that runs the Windows program, `wine`'s own."""
    clients = root.get_full_property(CLIENT_LIST, X.AnyPropertyType)
    for wid in (clients.value if clients else []):
        window = x.create_resource_object("window", wid)
        try:
            owner = window.get_full_property(WM_PID, X.AnyPropertyType)
            if owner and owner.value[0] == pid and \
                    window.get_attributes().map_state == X.IsViewable:
                return window
        except Exception:
            continue
    return None
