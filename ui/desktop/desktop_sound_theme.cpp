// SPDX-License-Identifier: MIT
#include "ui/desktop/desktop_sound_theme.h"

#include "logic/sound_theme.h"
#include "ui/desktop/session_bus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace ui {

namespace {

// Far more than any desktop's settings take.
constexpr std::uint32_t kLargestSettings = 256 * 1024;
// A portal that is running answers at once.
constexpr int kPortalWait = 2000;

// GNOME's setting as the portal last told it.
QString& portalAnswer()
{
    static QString answer;
    return answer;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// What the XSETTINGS manager of the first screen says, where one runs.
std::optional<QString> xsettingsTheme()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_atom_t selection = atom(connection, "_XSETTINGS_S0");
    const xcb_atom_t settings = atom(connection, "_XSETTINGS_SETTINGS");
    if (selection == XCB_ATOM_NONE || settings == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_NONE);
    std::free(owner);
    if (manager == XCB_NONE)
        return std::nullopt;
    // The manager may go between the two requests: then there is no reply, and no theme.
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, manager, settings, settings, 0, kLargestSettings / 4),
        nullptr);
    std::optional<QString> theme;
    if (property && property->format == 8)
        theme = logic::xsettingsString(
            QByteArrayView(static_cast<const char*>(xcb_get_property_value(property)),
                           xcb_get_property_value_length(property)),
            "Net/SoundThemeName");
    std::free(property);
    return theme;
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
