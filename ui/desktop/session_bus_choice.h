// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <chrono>

namespace ui {

// Settles, once and before Qt first reaches for it, which session bus the program uses for
// its whole run (session_bus.h gives it to the program's own code). Qt's accessibility
// bridge asks for the bus while the first window is built, on the GUI thread, and waits for
// its answer for up to 25 seconds; D-Bus itself, asked for a session bus where the session
// names none, starts one (X11 autolaunch) that outlives the program.
//
// So the bus is the one the session names (DBUS_SESSION_BUS_ADDRESS: the first of its
// entries that can be reached through a local socket) or, where it names none, the one in
// the runtime folder (XDG_RUNTIME_DIR/bus), and only when it answers a greeting within the
// limit. Otherwise there is none: Qt, the notification and the dock's progress all go
// without it, and no bus is started. Returns the line to say when a bus was there but did
// not answer in time, empty otherwise. Where the system has no D-Bus, it does nothing.
QByteArray settleSessionBus(std::chrono::milliseconds limit);

} // namespace ui
