// SPDX-License-Identifier: MIT
#include "ui/desktop/desktop_sound_theme.h"

#include "logic/sound_theme.h"
#include "logic/xsettings.h"
#include "ui/desktop/session_bus.h"
#include "ui/desktop/xsettings_manager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

#include <optional>

namespace ui {

namespace {

// A portal that is running answers at once.
constexpr int kPortalWait = 2000;

// GNOME's setting as the portal last told it.
QString& portalAnswer()
{
    static QString answer;
    return answer;
}

// What the XSETTINGS manager says, where one runs.
std::optional<QString> xsettingsTheme()
{
    const QByteArray property = xsettingsManagerProperty();
    if (property.isEmpty())
        return std::nullopt;
    return logic::xsettingsString(property, "Net/SoundThemeName");
}

} // namespace

QString desktopSoundTheme()
{
    const std::optional<QString> named = xsettingsTheme();
    const QString theme = named && !named->isEmpty() ? *named : portalAnswer();
    return logic::isSoundThemeName(theme) ? theme : QString();
}

void askDesktopSoundTheme()
{
    // Where an XSETTINGS manager names the theme, GNOME's included, it is the one to ask.
    if (const std::optional<QString> named = xsettingsTheme(); named && !named->isEmpty())
        return;
    const std::optional<QDBusConnection> bus = sessionBus();
    if (!bus)
        return;
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << QStringLiteral("org.gnome.desktop.sound") << QStringLiteral("theme-name");
    // A desktop without a running portal is not given one for the sake of a sound.
    read.setAutoStartService(false);
    auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(read, kPortalWait), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, qApp,
                     [](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QDBusVariant> reply = *finished;
                         // No portal, or no such setting: no theme of GNOME's.
                         if (!reply.isValid()) {
                             portalAnswer().clear();
                             return;
                         }
                         // The portal's first version wraps the value once more.
                         QVariant value = reply.value().variant();
                         if (value.canConvert<QDBusVariant>())
                             value = value.value<QDBusVariant>().variant();
                         portalAnswer() = value.toString();
                     });
}

} // namespace ui
