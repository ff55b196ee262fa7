// SPDX-License-Identifier: MIT
#include "instance_lock.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace logic {

namespace {

constexpr char lockName[] = "soravel.lock";

// A descriptor closed when it goes out of scope unless it is released.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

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
    QString cache = folders.cache;
    if (!QDir::isAbsolutePath(cache) && QDir::isAbsolutePath(folders.home))
        cache = QDir(folders.home).filePath(QStringLiteral(".cache"));
    return {{
        // The user's own choice: a link to it is followed, the folder it leads to counts.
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
    Descriptor folder(::open(path.constData(), flags));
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
        Descriptor file(::openat(folder, lockName,
                                 O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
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
    Ours,      // a running process of this user's holds it
    NotUsable, // no name given, no socket, or the name is another user's
};

// The abstract socket: bound and listening means held; the listener's queue is never
// accepted from, and a start that finds the name taken connects only to ask the kernel
// whose it is. Nothing is ever sent either way.
Name takeName(const QByteArray& name, int& socketFd)
{
    sockaddr_un address = {};
    // The first byte of the path stays 0: that is what puts the name in the abstract space.
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address.sun_path)
        return Name::NotUsable;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()));
    const auto* where = reinterpret_cast<const sockaddr*>(&address);
    // A name that is bound but not listened on belongs to an instance between its bind()
    // and its listen(), or one that has just ended, or to someone who only squats it: a few
    // short waits tell the first two from the last.
    for (int round = 0; round < 50; ++round) {
        Descriptor own(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (own.get() < 0)
            return Name::NotUsable;
        if (::bind(own.get(), where, length) == 0) {
            if (::listen(own.get(), SOMAXCONN) != 0)
                return Name::NotUsable;
            socketFd = own.release();
            return Name::Taken;
        }
        if (errno != EADDRINUSE)
            return Name::NotUsable;
        // Non-blocking: a full queue answers at once instead of holding this start up.
        Descriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (probe.get() < 0)
            return Name::NotUsable;
        if (::connect(probe.get(), where, length) == 0) {
            ucred peer = {};
            socklen_t size = sizeof peer;
            if (::getsockopt(probe.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                peer.uid == ::geteuid())
                return Name::Ours;
            return Name::NotUsable;
        }
        ::usleep(1000);
    }
    return Name::NotUsable;
}

} // namespace

LockFolders lockFoldersFromEnvironment()
{
    return {qEnvironmentVariable("XDG_RUNTIME_DIR"),
            QStringLiteral("/tmp"),
            qEnvironmentVariable("XDG_CACHE_HOME"),
            qEnvironmentVariable("HOME"),
            QByteArray("soravel-") + QByteArray::number(::geteuid()),
            QString()};
}

InstanceLock::~InstanceLock()
{
    release();
}

bool InstanceLock::holdsSocket() const
{
    return m_held.socket >= 0;
}

void InstanceLock::release()
{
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
    // The file as well, even with the socket held: an instance that started while another
    // user squatted the name holds only its file, and must still be found.
    for (const Place& place : places(folders)) {
        Descriptor folder(openFolder(place));
        if (folder.get() < 0)
            continue;
        switch (lockIn(folder.get(), m_held.fd)) {
        case Attempt::Acquired:
            m_path = QDir(place.folder).filePath(QLatin1String(lockName));
            if (place.persists)
                m_held.removeOnRelease = m_path;
            return Result::Acquired;
        case Attempt::Held:
            release();
            return Result::HeldByAnother;
        case Attempt::NotHere:
            break;
        }
    }
    return m_held.socket >= 0 ? Result::Acquired : Result::NoPlaceAvailable;
}

} // namespace logic
