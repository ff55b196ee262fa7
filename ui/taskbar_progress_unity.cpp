// SPDX-License-Identifier: MIT
// The Linux side of the taskbar progress: the Unity launcher entry's Update signal on the
// session bus, which KDE Plasma's task manager, Dash to Dock, Ubuntu's dock and Plank read.
#include "taskbar_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QVariantMap>

namespace ui {

namespace {

// The docks find the program by its desktop entry.
const QString kAppUri = QStringLiteral("application://org.soravel.Soravel.desktop");

// Only a bus the session already has: asking Qt for one otherwise lets D-Bus start a bus of
// its own for the program (X11 autolaunch).
bool sessionHasBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

class LauncherEntry : public TaskbarProgress::Platform
{
public:
    void show(TaskbarLook look, double passed) override
    {
        if (!sessionHasBus())
            return;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage update = QDBusMessage::createSignal(
            QStringLiteral("/org/soravel/Soravel/LauncherEntry"),
            QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
        const QVariantMap properties{
            {QStringLiteral("progress"), look == TaskbarLook::None ? 0.0 : passed},
            {QStringLiteral("progress-visible"), look != TaskbarLook::None},
            {QStringLiteral("urgent"), look == TaskbarLook::Attention},
        };
        update << kAppUri << properties;
        bus.send(update);
    }
};

} // namespace

std::unique_ptr<TaskbarProgress::Platform> createTaskbarPlatform(QWidget*)
{
    // A window on Qt's offscreen or minimal platform is on no dock, whatever bus there is.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return nullptr;
    return std::make_unique<LauncherEntry>();
}

} // namespace ui
