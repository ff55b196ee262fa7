// SPDX-License-Identifier: MIT
#include "desktop_notification.h"

#include <QString>

#if defined(SORAVEL_HAVE_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#endif

namespace ui {

void notifyTimeUp(const QString& summary, const QString& body)
{
#if defined(SORAVEL_HAVE_DBUS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed")},
        {QStringLiteral("desktop-entry"), QStringLiteral("org.soravel.Soravel")},
        {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)},
    };
    call << QStringLiteral("SORAVEL") << 0u << QStringLiteral("soravel") << summary << body
         << QStringList() << hints << -1;
    // Fire and forget: the reply, or the error when no server runs, is not waited for.
    bus.send(call);
#else
    Q_UNUSED(summary);
    Q_UNUSED(body);
#endif
}

} // namespace ui
