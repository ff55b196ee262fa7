// SPDX-License-Identifier: MIT
#include "instance_lock.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
        {folders.runtime, Mode::Exactly0700, false, true},
        // Another user may have made this name first, as a folder, a file or a link: then it
        // is not ours and is passed over. In a sticky folder such as /tmp nobody else can
        // rename or remove the folder once it is ours.
        {perUser, Mode::Exactly0700, true, false},
        {cache, Mode::NotWritableByOthers, true, true},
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

Attempt lockIn(int folder, int& lockFd)
{
    // O_NONBLOCK: a FIFO put here must not block the open. O_NOFOLLOW: a link is never a
    // lock. Read-only: nothing is ever written, so no content can matter.
    Descriptor file(
        ::openat(folder, lockName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return Attempt::NotHere;
    struct stat st = {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return Attempt::NotHere;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Attempt::Held : Attempt::NotHere;
    lockFd = file.release();
    return Attempt::Acquired;
}

} // namespace

LockFolders lockFoldersFromEnvironment()
{
    return {qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/tmp"),
            qEnvironmentVariable("XDG_CACHE_HOME"), qEnvironmentVariable("HOME")};
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::Result InstanceLock::acquire(const LockFolders& folders)
{
    if (m_fd >= 0)
        return Result::Acquired;
    for (const Place& place : places(folders)) {
        Descriptor folder(openFolder(place));
        if (folder.get() < 0)
            continue;
        switch (lockIn(folder.get(), m_fd)) {
        case Attempt::Acquired:
            m_path = QDir(place.folder).filePath(QLatin1String(lockName));
            return Result::Acquired;
        case Attempt::Held:
            return Result::HeldByAnother;
        case Attempt::NotHere:
            break;
        }
    }
    return Result::NoPlaceAvailable;
}

} // namespace logic
