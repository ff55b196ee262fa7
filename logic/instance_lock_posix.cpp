// SPDX-License-Identifier: MIT
#include "instance_lock.h"

#include "file_descriptor_posix.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QObject>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace logic {

namespace {

constexpr char lockName[] = "soravel.lock";

enum class Mode
{
    Exactly0700,
    NotWritableByOthers
};

bool ownFolder(int fd, Mode mode)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if (mode == Mode::Exactly0700)
        return (st.st_mode & 07777) == 0700;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// One place the lock may live in, and what its folder must be to be used.
struct Place
{
    QString folder;
    Mode mode;
    bool create;     // made 0700 when missing
    bool followLink; // a link as the last step is followed (else refused)
    bool persists;   // outlives the session: the lock file is removed when let go
};

std::array<Place, 3> places(const LockFolders& folders)
{
    const QString perUser =
        QDir::isAbsolutePath(folders.sharedTemp)
            ? QDir(folders.sharedTemp).filePath(QStringLiteral("soravel-%1").arg(::geteuid()))
            : QString();
    const QString cache = QDir::isAbsolutePath(folders.home)
                              ? QDir(folders.home).filePath(QStringLiteral(".cache"))
                              : QString();
    return {{
        // The system makes it for the user alone at login; it is used as it is found.
        {folders.runtime, Mode::Exactly0700, false, true, false},
        // Another user may have made this name first, as a folder, a file or a link: then it
        // is not ours and is passed over. In a sticky folder such as /tmp nobody else can
        // rename or remove the folder once it is ours.
        {perUser, Mode::Exactly0700, true, false, false},
        {cache, Mode::NotWritableByOthers, true, true, true},
    }};
}

// Opens a place's folder when it is usable; -1 otherwise.
int openFolder(const Place& place)
{
    if (!QDir::isAbsolutePath(place.folder))
        return -1;
    const QByteArray path = QFile::encodeName(place.folder);
    if (place.create)
        ::mkdir(path.constData(), 0700);
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (!place.followLink)
        flags |= O_NOFOLLOW;
    FileDescriptor folder(::open(path.constData(), flags));
    if (folder.get() < 0 || !ownFolder(folder.get(), place.mode))
        return -1;
    return folder.release();
}

enum class Attempt
{
    Acquired,
    Held,
    NotHere
};

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Attempt lockIn(int folder, int& lockFd)
{
    // A lock file that is removed when let go can be removed between another start's open
    // and its flock(), which then locks a file nobody else can find: such a lock is let go
    // and the name tried again.
    for (int round = 0; round < 100; ++round) {
        // O_NONBLOCK: a FIFO put here must not block the open. O_NOFOLLOW: a link is never
        // a lock. Read-only: nothing is ever written, so no content can matter.
        FileDescriptor file(::openat(
            folder, lockName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (file.get() < 0)
            return Attempt::NotHere;
        struct stat st = {};
        if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            return Attempt::NotHere;
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Attempt::Held : Attempt::NotHere;
        struct stat now = {};
        if (::fstatat(folder, lockName, &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(st, now))
            continue;
        lockFd = file.release();
        return Attempt::Acquired;
    }
    return Attempt::NotHere;
}

enum class Name
{
    Taken,     // this process now holds it
    Ours,      // a running SORAVEL of this user's holds it
    Elsewhere, // no name given, no socket, or the name is held by someone else
};

// What a running instance says to a start of its own user's that connects to its name, and
// how long such a start waits for it.
constexpr char greeting[] = "SORAVEL instance\n";
constexpr std::size_t greetingSize = sizeof greeting - 1;
constexpr int handshakeMs = 500;

bool sameUser(int connection)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::geteuid();
}

// Whether the listener at the other end greets as a running SORAVEL does before the deadline.
bool greets(int probe, const QDeadlineTimer& deadline)
{
    char said[greetingSize];
    std::size_t got = 0;
    while (got < greetingSize) {
        pollfd readable{probe, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::recv(probe, said + got, greetingSize - got, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return std::memcmp(said, greeting, greetingSize) == 0;
}

// The abstract socket: bound and listening means held. A start that finds the name taken
// connects to ask whose it is; it sends nothing, and waits at most for the greeting.
Name takeName(const QByteArray& name, int& socketFd)
{
    sockaddr_un address = {};
    // The first byte of the path stays 0: that is what puts the name in the abstract space.
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address.sun_path)
        return Name::Elsewhere;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    const auto* where = reinterpret_cast<const sockaddr*>(&address);
    const QDeadlineTimer deadline(handshakeMs);
    // A name that is bound but not listened on belongs to an instance between its bind()
    // and its listen(), or one that has just ended, or to someone who only squats it: a few
    // short waits tell the first two from the last. A full queue (a flood of connections the
    // running instance is still working through) is tried again until the deadline.
    for (int refused = 0;;) {
        FileDescriptor own(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (own.get() < 0)
            return Name::Elsewhere;
        if (::bind(own.get(), where, length) == 0) {
            if (::listen(own.get(), SOMAXCONN) != 0)
                return Name::Elsewhere;
            socketFd = own.release();
            return Name::Taken;
        }
        if (errno != EADDRINUSE)
            return Name::Elsewhere;
        // Non-blocking: a full queue answers at once instead of holding this start up.
        FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (probe.get() < 0)
            return Name::Elsewhere;
        if (::connect(probe.get(), where, length) == 0)
            return sameUser(probe.get()) && greets(probe.get(), deadline) ? Name::Ours
                                                                          : Name::Elsewhere;
        if (errno == ECONNREFUSED) {
            if (++refused >= 50)
                return Name::Elsewhere;
        } else if (errno != EAGAIN || deadline.hasExpired()) {
            return Name::Elsewhere;
        }
        ::usleep(1000);
    }
}

// The user's home folder as the password database has it; empty when it has none.
QString homeOf(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    passwd entry = {};
    passwd* found = nullptr;
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < std::size_t(1024) * 1024)
        buffer.resize(buffer.size() * 2);
    return found && found->pw_dir ? QFile::decodeName(found->pw_dir) : QString();
}

} // namespace

// The thread that answers the starts that connect to the held name, and the object on the
// lock's own thread through which it tells the lock that one of its user's asked.
class InstanceLock::Answerer
{
public:
    Answerer(InstanceLock& lock, int listener) : m_lock(lock), m_listener(listener) {}
    ~Answerer()
    {
        if (m_running) {
            const std::uint64_t stop = 1;
            while (::write(m_wake, &stop, sizeof stop) < 0 && errno == EINTR) {
            }
            ::pthread_join(m_thread, nullptr);
        }
        if (m_wake >= 0)
            ::close(m_wake);
    }
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

    // False when no thread could be started: then nobody answers, and the name still counts
    // for this user's starts that find no greeting but the lock file.
    bool start()
    {
        m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wake < 0)
            return false;
        pthread_attr_t attributes;
        if (::pthread_attr_init(&attributes) != 0)
            return false;
        // It only waits and answers: a small stack keeps it from taking a tight start's memory.
        ::pthread_attr_setstacksize(
            &attributes,
            std::max<std::size_t>(std::size_t(64) * 1024, std::size_t(PTHREAD_STACK_MIN)));
        // Signals are the main thread's to take, however it takes them.
        sigset_t all;
        sigset_t before;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &before);
        m_running = ::pthread_create(&m_thread, &attributes, &Answerer::serve, this) == 0;
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        ::pthread_attr_destroy(&attributes);
        return m_running;
    }

private:
    static void* serve(void* self)
    {
        static_cast<Answerer*>(self)->serve();
        return nullptr;
    }

    void serve()
    {
        std::array<pollfd, 2> waits{{{m_listener, POLLIN, 0}, {m_wake, POLLIN, 0}}};
        for (;;) {
            if (::poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR)
                return;
            if (waits[1].revents != 0)
                return;
            if (waits[0].revents != 0 && !drain())
                return;
        }
    }

    // Accepts every waiting connection: greets and tells the lock when it comes from this
    // user, closes it at once in any case. False when asked to stop meanwhile.
    bool drain()
    {
        for (;;) {
            const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (peer < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return true;
                // Out of descriptors or memory: a queue it cannot empty now must not keep the
                // thread spinning. It tries again a little later, or stops if asked to.
                pollfd stop{m_wake, POLLIN, 0};
                return ::poll(&stop, 1, 100) == 0;
            }
            if (sameUser(peer)) {
                // Never blocks: a new connection's buffer takes the line whole. Nothing is
                // read, so a peer that sends or waits for more holds nothing up.
                ::send(peer, greeting, greetingSize, MSG_DONTWAIT | MSG_NOSIGNAL);
                askToComeForward();
            }
            ::close(peer);
        }
    }

    void askToComeForward()
    {
        if (!m_pending.exchange(true))
            QCoreApplication::postEvent(&m_receiver, new QEvent(Receiver::asked()));
    }

    // Lives on the lock's thread; the events posted to it go with it.
    class Receiver : public QObject
    {
    public:
        explicit Receiver(Answerer& answerer) : m_answerer(answerer) {}

        static QEvent::Type asked()
        {
            static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
            return registered;
        }

        bool event(QEvent* event) override
        {
            if (event->type() != asked())
                return QObject::event(event);
            m_answerer.m_pending = false;
            if (m_answerer.m_lock.m_onAnotherStart)
                m_answerer.m_lock.m_onAnotherStart();
            return true;
        }

    private:
        Answerer& m_answerer;
    };

    InstanceLock& m_lock;
    const int m_listener;
    int m_wake = -1;
    pthread_t m_thread = {};
    bool m_running = false;
    std::atomic<bool> m_pending{false};
    Receiver m_receiver{*this};
};

LockFolders lockFoldersOfUser()
{
    const uid_t uid = ::geteuid();
    return {QStringLiteral("/run/user/%1").arg(uid), QStringLiteral("/tmp"), homeOf(uid),
            QByteArray("soravel-") + QByteArray::number(uid), QString()};
}

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock()
{
    release();
}

bool InstanceLock::holdsSocket() const
{
    return m_held.socket >= 0;
}

void InstanceLock::setOnAnotherStart(std::function<void()> comeForward)
{
    m_onAnotherStart = std::move(comeForward);
}

void InstanceLock::answerOtherStarts()
{
    if (m_held.socket < 0)
        return;
    m_answerer = std::make_unique<Answerer>(*this, m_held.socket);
    if (!m_answerer->start())
        m_answerer.reset();
}

void InstanceLock::release()
{
    // The answering thread first: it uses the socket.
    m_answerer.reset();
    if (m_held.fd >= 0 && !m_held.removeOnRelease.isEmpty()) {
        // Removed while still locked, and only when the name still leads to this very file.
        const QByteArray path = QFile::encodeName(m_held.removeOnRelease);
        struct stat held = {};
        struct stat named = {};
        if (::fstat(m_held.fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
            sameFile(held, named))
            ::unlink(path.constData());
    }
    if (m_held.fd >= 0)
        ::close(std::exchange(m_held.fd, -1));
    if (m_held.socket >= 0)
        ::close(std::exchange(m_held.socket, -1));
    m_path.clear();
    m_held.removeOnRelease.clear();
}

InstanceLock::Result InstanceLock::acquire(const LockFolders& folders)
{
    if (m_held.fd >= 0 || m_held.socket >= 0)
        return Result::Acquired;
    if (takeName(folders.socketName, m_held.socket) == Name::Ours)
        return Result::HeldByAnother;
    // The file as well, even with the socket held: an instance that started while someone
    // else held the name holds only its file, and must still be found.
    for (const Place& place : places(folders)) {
        FileDescriptor folder(openFolder(place));
        if (folder.get() < 0)
            continue;
        const Attempt attempt = lockIn(folder.get(), m_held.fd);
        if (attempt == Attempt::Held) {
            release();
            return Result::HeldByAnother;
        }
        if (attempt == Attempt::Acquired) {
            m_path = QDir(place.folder).filePath(QLatin1String(lockName));
            if (place.persists)
                m_held.removeOnRelease = m_path;
            break;
        }
    }
    if (m_held.fd < 0 && m_held.socket < 0)
        return Result::NoPlaceAvailable;
    answerOtherStarts();
    return Result::Acquired;
}

} // namespace logic
