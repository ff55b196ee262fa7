// SPDX-License-Identifier: MIT
// The Linux side of the taskbar progress: the Unity launcher entry's Update signal on the
// session bus, which KDE Plasma's task manager, Dash to Dock, Ubuntu's dock and Plank read.
#include "ui/desktop/taskbar_progress.h"

#include "ui/desktop/session_bus.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QVariantMap>

namespace ui {

namespace {

// The docks find the program by its desktop entry.
const QString kAppUri = QStringLiteral("application://org.soravel.Soravel.desktop");

// Long enough for a bus that answers at all.
constexpr int kLastWordWait = 1000;

class LauncherEntry : public TaskbarProgress::Platform
{
public:
    // The program may end right after its last word, before the bus has passed it on: a call
    // to the bus itself, answered only once everything sent before it has been read, sees it
    // out.
    ~LauncherEntry() override
    {
        std::optional<QDBusConnection> bus = m_sent ? sessionBus() : std::nullopt;
        if (!bus)
            return;
        bus->call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                 QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus.Peer"),
                                                 QStringLiteral("Ping")),
                  QDBus::Block, kLastWordWait);
    }

    void show(TaskbarLook look, double passed) override
    {
        std::optional<QDBusConnection> bus = sessionBus();
        if (!bus)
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
        m_sent = bus->send(update) || m_sent;
    }

private:
    bool m_sent = false;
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
