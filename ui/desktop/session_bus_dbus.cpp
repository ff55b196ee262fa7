// SPDX-License-Identifier: MIT
// The program's rule for the session bus, in one place (session_bus_choice.h says it).
#include "ui/desktop/session_bus.h"

#include "ui/desktop/session_bus_choice.h"

#include "logic/file_descriptor_posix.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ui {

namespace {

// What the program is left with for the rest of the run when there is no bus to use: an
// address D-Bus refuses at once ("unknown address type"). An empty or missing one would have
// it start a bus.
constexpr char noBus[] = "disabled:";

enum class Choice
{
    Unsettled,
    Bus,
    NoBus
};
std::atomic<Choice> choice{Choice::Unsettled};
std::mutex settling;

// A unix socket an address entry leads to: a path, or a name in the abstract namespace.
struct Socket
{
    QByteArray name;
    bool abstract = false;
};

bool isRuntimeFolder(const QByteArray& folder)
{
    return folder.startsWith('/');
}

// The entry's socket, when it names one this process can reach directly: "unix:" with a path,
// an abstract name, or the runtime folder's bus. Every other kind (tcp, autolaunch, launchd,
// systemd, unixexec, the listening-only dir and tmpdir) is passed over.
bool localSocket(const QByteArray& entry, Socket& socket)
{
    const qsizetype colon = entry.indexOf(':');
    if (colon < 0 || entry.left(colon) != "unix")
        return false;
    bool found = false;
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = pair.left(equals);
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1));
        if (key == "path" || key == "abstract") {
            socket = {value, key == "abstract"};
            found = true;
        } else if (key == "runtime" && value == "yes") {
            const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
            if (!isRuntimeFolder(runtime))
                return false;
            socket = {runtime + "/bus", false};
            found = true;
        }
    }
    // The abstract name's leading 0 takes a byte of the path.
    return found && !socket.name.isEmpty() &&
           std::size_t(socket.name.size()) < sizeof(sockaddr_un::sun_path) - 1;
}

// Address values keep these bytes and escape every other one as %XX.
QByteArray escaped(const QByteArray& value)
{
    static const QByteArray kept("-_/.\\*");
    QByteArray result;
    for (const char c : value) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
            kept.contains(c))
            result += c;
        else
            result +=
                '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
    }
    return result;
}

void appendUint32(QByteArray& message, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        message += char((value >> shift) & 0xff);
}

void padTo(QByteArray& message, int alignment)
{
    while (message.size() % alignment != 0)
        message += '\0';
}

// The bus's Hello call, the first message of every connection, little-endian, serial 1.
QByteArray helloCall()
{
    QByteArray fields;
    // Each field starts 8-aligned, and the fields start at offset 16: the alignments within
    // them are those of the message.
    const auto field = [&fields](char code, char type, const QByteArray& value) {
        padTo(fields, 8);
        fields += code;
        fields += '\x01';
        fields += type;
        fields += '\0';
        padTo(fields, 4);
        appendUint32(fields, quint32(value.size()));
        fields += value;
        fields += '\0';
    };
    field(1, 'o', "/org/freedesktop/DBus");
    field(6, 's', "org.freedesktop.DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', "Hello");
    QByteArray message("l\x01\x00\x01", 4); // little-endian, a method call, no flags, version 1
    appendUint32(message, 0);               // no body
    appendUint32(message, 1);
    appendUint32(message, quint32(fields.size()));
    message += fields;
    padTo(message, 8);
    return message;
}

enum class Answer
{
    Answered,
    Silent,      // took the connection, but said nothing in time
    Unreachable, // no such socket, refused, or closed at once
};

// Waits for the socket to be ready for `events` until the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd ready{fd, events, 0};
        const int n = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (n < 0 && errno == EINTR)
            continue;
        return n == 1;
    }
}

Answer sendAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!waitFor(fd, POLLOUT, deadline))
                return Answer::Silent;
        } else {
            return Answer::Unreachable;
        }
    }
    return Answer::Answered;
}

// Reads until `done` says the bytes are enough; Silent when the deadline comes first.
template <typename Done>
Answer receive(int fd, QByteArray& received, const QDeadlineTimer& deadline, Done done)
{
    while (!done(received)) {
        if (!waitFor(fd, POLLIN, deadline))
            return Answer::Silent;
        char buffer[256];
        // Under the settling lock (see settleSessionBus), which is meant to wait.
        // NOLINTNEXTLINE(clang-analyzer-unix.BlockInCriticalSection)
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            received.append(buffer, n);
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            return Answer::Unreachable;
    }
    return Answer::Answered;
}

using logic::FileDescriptor;

// Connects, authenticates as the process's user and says Hello, as D-Bus will: the bus
// answers when it replies to both.
Answer greet(const Socket& socket, const QDeadlineTimer& deadline)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = socket.abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, socket.name.constData(),
                std::size_t(socket.name.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset +
                                  std::size_t(socket.name.size()) + (socket.abstract ? 0 : 1));
    const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return Answer::Unreachable;
    // A full queue answers EAGAIN at once; it is tried again until the deadline.
    while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        if (errno == EINPROGRESS)
            break;
        if (errno != EAGAIN && errno != EINTR)
            return Answer::Unreachable;
        if (deadline.hasExpired())
            return Answer::Silent;
        ::usleep(10000);
    }

    const QByteArray uid = QByteArray::number(::geteuid());
    Answer answer =
        sendAll(fd.get(), QByteArray(1, '\0') + "AUTH EXTERNAL " + uid.toHex() + "\r\n", deadline);
    if (answer != Answer::Answered)
        return answer;
    QByteArray reply;
    answer = receive(fd.get(), reply, deadline,
                     [](const QByteArray& bytes) { return bytes.contains("\r\n"); });
    // Any other answer is the bus's own to give: D-Bus, turned away the same way, gives up
    // at once as well.
    if (answer != Answer::Answered || !reply.startsWith("OK "))
        return answer;
    answer = sendAll(fd.get(), "BEGIN\r\n" + helloCall(), deadline);
    if (answer != Answer::Answered)
        return answer;
    reply.clear();
    // The fixed part of a message's header.
    return receive(fd.get(), reply, deadline,
                   [](const QByteArray& bytes) { return bytes.size() >= 12; });
}

QByteArray settle(std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    const QByteArray named = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QByteArrayList entries;
    if (!named.isEmpty()) {
        entries = named.split(';');
    } else {
        // Where the session names no bus, D-Bus looks for systemd's user bus here.
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        struct stat bus = {};
        if (isRuntimeFolder(runtime) && ::stat((runtime + "/bus").constData(), &bus) == 0 &&
            S_ISSOCK(bus.st_mode))
            entries.append("unix:path=" + escaped(runtime + "/bus"));
    }
    QByteArray silent;
    for (const QByteArray& entry : entries) {
        Socket socket;
        if (!localSocket(entry, socket))
            continue;
        const Answer answer = greet(socket, deadline);
        if (answer == Answer::Answered) {
            // Qt takes the very entry that answered.
            if (entry != named)
                qputenv("DBUS_SESSION_BUS_ADDRESS", entry);
            choice = Choice::Bus;
            return {};
        }
        if (answer == Answer::Silent) {
            silent = entry;
            break;
        }
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", noBus);
    choice = Choice::NoBus;
    if (silent.isEmpty())
        return {};
    return "soravel: the session bus (" + silent + ") did not answer within " +
           QByteArray::number(double(limit.count()) / 1000) +
           " s; going on without the desktop's notifications, dock progress and screen "
           "readers\n";
}

// However the program's code asks first: as the program starts, at the longest.
constexpr std::chrono::seconds defaultLimit{2};

} // namespace

QByteArray settleSessionBus(std::chrono::milliseconds limit)
{
    // The probe blocks under the lock on purpose: a second caller waits for the one answer
    // rather than probing the bus again.
    const std::lock_guard<std::mutex> once(settling);
    if (choice != Choice::Unsettled)
        return {};
    return settle(limit);
}

std::optional<QDBusConnection> sessionBus()
{
    if (choice == Choice::Unsettled) {
        const QByteArray line = settleSessionBus(defaultLimit);
        if (!line.isEmpty())
            std::fputs(line.constData(), stderr);
    }
    if (choice != Choice::Bus)
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    return bus;
}

} // namespace ui
