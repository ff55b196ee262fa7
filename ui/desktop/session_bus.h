// SPDX-License-Identifier: MIT
#pragma once

#include <QDBusConnection>

#include <optional>

namespace ui {

// The program's one way to the session bus: the bus settled for the run (session_bus_choice.h),
// settled on the first call if the start has not done so, or none. It never has D-Bus start a
// bus for the program (X11 autolaunch), which would outlive it and tell the desktop nothing.
std::optional<QDBusConnection> sessionBus();

} // namespace ui
