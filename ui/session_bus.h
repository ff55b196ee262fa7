// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>

#include <optional>

namespace ui {

// The program's one way to the session bus: the bus the desktop session already has, or none.
// It never has D-Bus start a bus for the program (X11 autolaunch), which would outlive it and
// tell the desktop nothing.
std::optional<QDBusConnection> sessionBus();

} // namespace ui
