// SPDX-License-Identifier: MIT
// The notification on Linux: org.freedesktop.Notifications on the session bus.
#include "desktop_notification.h"

#include "session_bus.h"

#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

namespace ui {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr char kInterface[] = "org.freedesktop.Notifications";
const QString kAgain = QStringLiteral("again");
const QString kStop = QStringLiteral("stop");
constexpr uint kDismissedByUser = 2;
// Long enough for a server that is being started by the bus.
constexpr int kCallTimeout = 25'000;

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, QString::fromLatin1(kInterface), method);
}

} // namespace

// The server's two signals as Qt signals, from whichever server sends them: the notification's
// id tells whose they are. No service name, so that nothing asks the bus who owns it.
class NotificationSignals : public QDBusAbstractInterface
{
    Q_OBJECT
public:
    NotificationSignals(const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(QString(), kPath, kInterface, bus, parent)
    {}

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
};

struct TimeUpNotification::Private
{
    NotificationSignals* relay = nullptr;
    // The server's id of the notification on show, 0 while there is none.
    uint id = 0;
    // Whether the notification is to be there; a reply that comes after a withdrawal takes
    // back what it brought.
    bool wanted = false;
    quint64 shown = 0;
};

TimeUpNotification::TimeUpNotification(QWidget* window)
    : QObject(window), d(std::make_unique<Private>())
{}

TimeUpNotification::~TimeUpNotification() = default;

void TimeUpNotification::show(const QString& summary, const QString& body)
{
    const std::optional<QDBusConnection> bus = sessionBus();
    if (!bus)
        return;
    if (!d->relay) {
        d->relay = new NotificationSignals(*bus, this);
        connect(d->relay, &NotificationSignals::ActionInvoked, this,
                [this](uint id, const QString& key) {
                    if (id == 0 || id != d->id || !d->wanted)
                        return;
                    if (key == kAgain)
                        emit againChosen();
                    else if (key == kStop)
                        emit stopChosen();
                });
        connect(d->relay, &NotificationSignals::NotificationClosed, this,
                [this](uint id, uint reason) {
                    if (id == 0 || id != d->id)
                        return;
                    d->id = 0;
                    if (d->wanted && reason == kDismissedByUser)
                        emit dismissed();
                });
    }
    d->wanted = true;
    const quint64 shown = ++d->shown;
    // The actions only where the server can show them; the reply is not waited for.
    auto* capabilities = new QDBusPendingCallWatcher(
        bus->asyncCall(call(QStringLiteral("GetCapabilities")), kCallTimeout), this);
    connect(capabilities, &QDBusPendingCallWatcher::finished, this,
            [this, bus = *bus, shown, summary, body](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                if (shown != d->shown || !d->wanted)
                    return;
                const QDBusPendingReply<QStringList> reply = *watcher;
                QStringList actions;
                if (reply.isValid() && reply.value().contains(QStringLiteral("actions")))
                    actions = QStringList{kAgain, QStringLiteral("もう一度"), kStop,
                                          QStringLiteral("止める")};
                // It stays until withdrawn, where the server allows: critical urgency, no
                // expiry, and kept on show after an action. The alarm plays its own sound, again
                // and again until answered; a server's sound on top of it would overlap the
                // first play and could not be stopped by the answer.
                const QVariantMap hints{
                    {QStringLiteral("suppress-sound"), true},
                    {QStringLiteral("desktop-entry"), QStringLiteral("org.soravel.Soravel")},
                    {QStringLiteral("urgency"), QVariant::fromValue<uchar>(2)},
                    {QStringLiteral("resident"), true},
                };
                QDBusMessage notify = call(QStringLiteral("Notify"));
                notify << QStringLiteral("SORAVEL") << d->id << QStringLiteral("soravel") << summary
                       << body << actions << hints << 0;
                // Given its parent apart from its making: in this lambda, clang-tidy 19's
                // analyzer loses a parent handed to the constructor and reports a leak.
                auto* posted = new QDBusPendingCallWatcher(bus.asyncCall(notify, kCallTimeout));
                posted->setParent(this);
                connect(posted, &QDBusPendingCallWatcher::finished, this,
                        [this, shown](QDBusPendingCallWatcher* watcher) {
                            watcher->deleteLater();
                            const QDBusPendingReply<uint> reply = *watcher;
                            if (!reply.isValid())
                                return;
                            if (shown != d->shown)
                                return;
                            d->id = reply.value();
                            if (!d->wanted)
                                withdraw();
                        });
            });
}

void TimeUpNotification::withdraw()
{
    d->wanted = false;
    if (d->id == 0)
        return;
    QDBusMessage close = call(QStringLiteral("CloseNotification"));
    close << d->id;
    d->id = 0;
    if (const std::optional<QDBusConnection> bus = sessionBus())
        bus->send(close);
}

} // namespace ui

#include "desktop_notification.moc"
