// SPDX-License-Identifier: MIT
#include "session_bus.h"

#include <QFileInfo>
#include <QString>

namespace ui {

namespace {

// A bus the session names, or the one systemd's user manager keeps in the runtime folder.
// Asking Qt for the session bus otherwise lets D-Bus start one for the program.
bool sessionHasBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

} // namespace

std::optional<QDBusConnection> sessionBus()
{
    if (!sessionHasBus())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

} // namespace ui
