// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace logic {

// Where the one-instance lock may live, as the environment gives it. On the POSIX systems
// (instance_lock_posix.cpp) these are folders and a socket name; only absolute paths count,
// anything else is passed over. On Windows (instance_lock_win.cpp) it is the mutex's name.
struct LockFolders
{
    QString runtime;    // XDG_RUNTIME_DIR
    QString sharedTemp; // where the per-user folder soravel-<uid> is made: /tmp
    QString cache;      // XDG_CACHE_HOME
    QString home;       // HOME, for HOME/.cache when XDG_CACHE_HOME is not usable
    // The name of the abstract socket that stands for the user's running instance, whatever
    // the folders above are: soravel-<uid>. Empty for none.
    QByteArray socketName;
    // Windows: the name of the mutex that stands for the user's running instance in the
    // session's Local\ namespace, Local\SORAVEL-<the user's SID>. Empty for none.
    QString mutexName;
};

// The places of this process's environment: on the POSIX systems with /tmp as the shared
// temporary folder, on Windows the mutex named after this process's user.
LockFolders lockFoldersFromEnvironment();

// One running program per user. The lock is held for the life of the process and lets go
// when it ends, however it ends; nothing left behind on disk can lock the user out.
//
// On Windows it is a named mutex in the session's Local\ namespace whose name carries the
// user's SID, so that another user started in the same session (runas) is not refused. The
// system closes the handle when the process ends, however it ends, so nothing is ever left
// behind; nothing touches the disk or the registry. What follows is the POSIX systems' lock.
//
// On the POSIX systems it is held two ways for the life of the process.
//
// First a name the kernel keeps: a listening unix socket in the abstract namespace, named
// from the user's id. It is the same for every start of the user's, whatever its environment
// says (XDG_RUNTIME_DIR, HOME, XDG_CACHE_HOME) and whatever is removed from the disk meanwhile,
// and it vanishes with the process. Any user may bind any abstract name, so a name found taken
// counts as ours only when the kernel says (SO_PEERCRED) that its listener runs as this user;
// another user's squatting it, listening or not, only costs the socket and leaves the file
// below to do the work.
//
// Then, always as well, an flock() on a file named soravel.lock, held by the open
// descriptor for the life of the process. The kernel lets go of it when the process ends
// however it ends (kill -9 included), so nothing left on disk can make a lock stale or live;
// the file's content is never read or written.
//
// The file is looked for in three places, best first: the runtime folder when it is absolute,
// owned by the user and 0700; the per-user folder soravel-<uid> in the shared temporary
// folder, made 0700 and accepted only as a real directory of the user's, 0700; the user's
// cache folder. Whatever lies at a path and is not a regular file of the user's (a symlink, a
// FIFO, a device, a directory, another user's file) is left exactly as it is and the next
// place is tried, so that nobody else can plant a lock and no open can block. No file is ever
// shared between users. A lock file in the cache folder, which outlives the session, is
// removed again when the lock is let go (a process killed outright leaves it, harmless).
class InstanceLock
{
public:
    enum class Result
    {
        Acquired,         // this process holds the lock from now until it ends
        HeldByAnother,    // a running process holds it
        NoPlaceAvailable, // neither the socket nor any place could hold a lock
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result acquire(const LockFolders& folders);

    // The lock file this process holds, empty unless acquire() gave Acquired and a folder
    // could hold one.
    QString path() const { return m_path; }

    // Whether this process holds the abstract socket (never on Windows).
    bool holdsSocket() const;

private:
    void release();

    QString m_path;
    // What the platform's body holds; each uses only its own.
    struct Held
    {
        // POSIX: the lock file's and the socket's descriptors, and the lock file again when
        // it lies in a folder that persists, to be removed on release.
        int fd = -1;
        int socket = -1;
        QString removeOnRelease;
        // Windows: the mutex's HANDLE.
        void* mutex = nullptr;
    } m_held;
};

} // namespace logic
