// SPDX-License-Identifier: MIT
// The notification on Linux: org.freedesktop.Notifications on the session bus.
//
// Whoever is on the bus can send the server's two signals, and a server that restarts hands
// out the same ids again to other programs. So a notification is known by the server that
// gave its id as well as by the id: the server's own connection on the bus (its unique name),
// which the bus names as the sender of every signal. The id comes in the reply to Notify,
// from the connection that owned the name then: the bus says which one, when asked and each
// time the name changes hands (the reply itself names its sender in Qt 6.4, no longer in
// Qt 6.8). An answer
// counts only from that connection and only for an id it gave the program, and the program's
// calls about its notifications go to that connection alone, never to whichever server owns
// the name by then. When the connection leaves the name, everything it gave goes with it.
#include "ui/alarm/time_up_notification.h"

#include "ui/desktop/session_bus.h"

#include <QDBusAbstractInterface>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <limits>

namespace ui {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr char kInterface[] = "org.freedesktop.Notifications";
const QString kAgain = QStringLiteral("again");
const QString kStop = QStringLiteral("stop");
constexpr uint kExpired = 1;
constexpr uint kDismissedByUser = 2;
// A server that the bus starts for the first notification answers well within this. One
// that does not answer in time is taken to show actions: a server without them passes them
// over, and the notification is not held up.
constexpr int kCapabilitiesWait = 1500;
// The id comes when it comes, however late: without it the notification could never be
// taken away again.
constexpr int kWaitForTheId = std::numeric_limits<int>::max();
// How long the end of the program waits for the server to take the notification away.
constexpr int kWithdrawalWait = 1000;

QDBusMessage call(const QString& destination, const QString& method)
{
    return QDBusMessage::createMethodCall(destination, kPath, QString::fromLatin1(kInterface),
                                          method);
}

// A notification as the server that gave its id knows it.
struct Posted
{
    QString server; // the unique name of the server's connection
    uint id = 0;

    bool isSet() const { return id != 0; }
    bool operator==(const Posted& other) const = default;
};

} // namespace

// The server's two signals as Qt signals, from any sender on the bus, each with the message
// that says who sent it. No service name: Qt would ask the bus who owns it and wait for the
// answer.
class NotificationSignals : public QDBusAbstractInterface
{
    Q_OBJECT
public:
    NotificationSignals(const QDBusConnection& bus, QObject* parent)
        : QDBusAbstractInterface(QString(), kPath, kInterface, bus, parent)
    {}

signals:
    void ActionInvoked(uint id, const QString& actionKey, const QDBusMessage& message);
    void NotificationClosed(uint id, uint reason, const QDBusMessage& message);
};

struct TimeUpNotification::Private
{
    explicit Private(TimeUpNotification* notification) : q(notification) {}

    void listen(const QDBusConnection& bus);
    void onOwnerChanged(const QString& oldOwner, const QString& newOwner);
    void post(quint64 shownNow, bool withActions);
    void close(const Posted& posted);
    bool isOurs(uint id, const QDBusMessage& message) const
    {
        return message.service() == server && ours.contains(id);
    }

    TimeUpNotification* q;
    NotificationSignals* relay = nullptr;
    QDBusServiceWatcher* owners = nullptr;
    // Who owns the name, as the bus last said; and how many times it has changed hands since
    // the program first asked, so that a late answer to the question does not undo a change.
    QString owner;
    quint64 ownerChanges = 0;
    // The notification on show; none while there is none, or while its id is on the way.
    Posted current;
    // The server that gave the ids below, and the ids: the one on show and those before it.
    // A server may leave an old popup on the screen, buttons and all, after it was closed
    // or replaced (notification-daemon): an answer on it is the user's answer all the same.
    QString server;
    QSet<uint> ours;
    // The latest one, on show or taken away, which the next one replaces: a server that
    // leaves a popup on the screen after it was closed (notification-daemon) then shows one.
    Posted latest;
    // Whether the notification is to be there; an id that comes after a withdrawal, or for
    // a notification since replaced, is withdrawn as it comes.
    bool wanted = false;
    quint64 shown = 0;
    // The server holding the notification on show went away while the alarm still waits:
    // the next server to take the name is given it again.
    bool lostWithItsServer = false;
    QString summary;
    QString body;
    QList<QDBusPendingCall> withdrawals;
};

TimeUpNotification::TimeUpNotification(QWidget* window)
    : QObject(window), d(std::make_unique<Private>(this))
{}

TimeUpNotification::~TimeUpNotification()
{
    // The process may end right after, before the bus has passed the withdrawal on.
    for (QDBusPendingCall& withdrawal : d->withdrawals)
        withdrawal.waitForFinished();
}

void TimeUpNotification::Private::listen(const QDBusConnection& bus)
{
    if (relay)
        return;
    relay = new NotificationSignals(bus, q);
    connect(relay, &NotificationSignals::ActionInvoked, q,
            [this](uint id, const QString& key, const QDBusMessage& message) {
                if (!wanted || !isOurs(id, message))
                    return;
                if (key == kAgain)
                    emit q->againChosen();
                else if (key == kStop)
                    emit q->stopChosen();
            });
    connect(relay, &NotificationSignals::NotificationClosed, q,
            [this](uint id, uint reason, const QDBusMessage& message) {
                if (!isOurs(id, message))
                    return;
                if (current.id == id)
                    current = {};
                // Posted without expiry, it cannot have expired: a server that says so
                // (mate-notification-daemon, for its close box) was told by the user.
                if (wanted && (reason == kDismissedByUser || reason == kExpired))
                    emit q->dismissed();
            });
    // The bus's own word on who owns the name, which no other sender can give.
    owners = new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForOwnerChange, q);
    connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, q,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                onOwnerChanged(oldOwner, newOwner);
            });
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << kService;
    auto* asked = new QDBusPendingCallWatcher(bus.asyncCall(ask, kCapabilitiesWait), q);
    connect(asked, &QDBusPendingCallWatcher::finished, q,
            [this, changes = ownerChanges](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                const QDBusPendingReply<QString> reply = *watcher;
                if (reply.isValid() && changes == ownerChanges)
                    owner = reply.value();
            });
}

void TimeUpNotification::Private::onOwnerChanged(const QString& oldOwner, const QString& newOwner)
{
    owner = newOwner;
    ++ownerChanges;
    if (!oldOwner.isEmpty()) {
        // Its ids mean nothing to whoever comes next.
        if (current.server == oldOwner) {
            current = {};
            lostWithItsServer = wanted;
        }
        if (latest.server == oldOwner)
            latest = {};
        if (server == oldOwner) {
            server.clear();
            ours.clear();
        }
    }
    if (!newOwner.isEmpty() && lostWithItsServer && wanted) {
        lostWithItsServer = false;
        q->show(summary, body);
    }
}

void TimeUpNotification::show(const QString& summary, const QString& body)
{
    const std::optional<QDBusConnection> bus = sessionBus();
    if (!bus)
        return;
    d->listen(*bus);
    d->wanted = true;
    d->summary = summary;
    d->body = body;
    const quint64 shown = ++d->shown;
    // The actions only where the server can show them; the reply is not waited for long.
    auto* capabilities = new QDBusPendingCallWatcher(
        bus->asyncCall(call(kService, QStringLiteral("GetCapabilities")), kCapabilitiesWait), this);
    connect(capabilities, &QDBusPendingCallWatcher::finished, this,
            [this, shown](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                if (shown != d->shown || !d->wanted)
                    return;
                const QDBusPendingReply<QStringList> reply = *watcher;
                d->post(shown,
                        !reply.isValid() || reply.value().contains(QStringLiteral("actions")));
            });
    // The watchers are children of this object and delete themselves when answered.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
}

void TimeUpNotification::Private::post(quint64 shownNow, bool withActions)
{
    const std::optional<QDBusConnection> bus = sessionBus();
    if (!bus)
        return;
    QStringList actions;
    if (withActions)
        actions = QStringList{kAgain, QStringLiteral("もう一度"), kStop, QStringLiteral("止める")};
    // It stays until withdrawn, where the server allows: critical urgency, no expiry, and
    // kept on show after an action. The alarm plays its own sound, again and again until
    // answered; a server's sound on top of it would overlap the first play and could not be
    // stopped by the answer.
    const QVariantMap hints{
        {QStringLiteral("suppress-sound"), true},
        {QStringLiteral("desktop-entry"), QStringLiteral("org.soravel.Soravel")},
        {QStringLiteral("urgency"), QVariant::fromValue<uchar>(2)},
        {QStringLiteral("resident"), true},
    };
    // A notification to replace is asked of the server that gave it, and of no other.
    const Posted replaced = latest;
    const QString destination = replaced.isSet() ? replaced.server : kService;
    QDBusMessage notify = call(destination, QStringLiteral("Notify"));
    notify << QStringLiteral("SORAVEL") << replaced.id << QStringLiteral("soravel") << summary
           << body << actions << hints << 0;
    auto* posting = new QDBusPendingCallWatcher(bus->asyncCall(notify, kWaitForTheId), q);
    connect(posting, &QDBusPendingCallWatcher::finished, q,
            [this, shownNow, withActions, replaced, destination](QDBusPendingCallWatcher* watcher) {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                const bool stillWanted = shownNow == shown && wanted;
                if (!reply.isValid()) {
                    // The server that gave the notification to replace has gone: a new one,
                    // from whichever server has the name now.
                    if (stillWanted && replaced.isSet() && latest == replaced) {
                        latest = {};
                        post(shownNow, withActions);
                    }
                    return;
                }
                QString from = reply.reply().service();
                if (from.isEmpty())
                    from = destination.startsWith(u':') ? destination : owner;
                const Posted now{from, reply.value()};
                if (!now.isSet() || now.server.isEmpty())
                    return;
                if (server != now.server) {
                    server = now.server;
                    ours.clear();
                }
                ours.insert(now.id);
                if (!stillWanted) {
                    if (!latest.isSet())
                        latest = now;
                    close(now);
                    return;
                }
                // A server that gave a new id in place of the replaced one may still show
                // the old one.
                if (current.isSet() && current != now)
                    close(current);
                current = now;
                latest = now;
            });
    // The watchers are children of this object and delete themselves when answered.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
}

void TimeUpNotification::Private::close(const Posted& posted)
{
    const std::optional<QDBusConnection> bus = sessionBus();
    if (!bus)
        return;
    QDBusMessage message = call(posted.server, QStringLiteral("CloseNotification"));
    message << posted.id;
    withdrawals.removeIf(
        [](const QDBusPendingCall& withdrawal) { return withdrawal.isFinished(); });
    withdrawals.append(bus->asyncCall(message, kWithdrawalWait));
}

void TimeUpNotification::withdraw()
{
    d->wanted = false;
    d->lostWithItsServer = false;
    if (!d->current.isSet())
        return;
    d->close(d->current);
    d->current = {};
}

} // namespace ui

#include "time_up_notification_dbus.moc"
