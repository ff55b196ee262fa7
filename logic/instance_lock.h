// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace logic {

// Where the one-instance lock may live. On the POSIX systems (instance_lock_posix.cpp) these
// are folders and a socket name; only absolute paths count, anything else is passed over. On
// Windows (instance_lock_win.cpp) it is the mutex's name.
struct LockFolders
{
    QString runtime;    // the runtime folder the system keeps for the user: /run/user/<uid>
    QString sharedTemp; // where the per-user folder soravel-<uid> is made: /tmp
    QString home;       // the user's home folder, whose .cache is the last place tried
    // The name of the abstract socket that stands for the user's running instance, whatever
    // the folders above are: soravel-<uid>. Empty for none.
    QByteArray socketName;
    // Windows: the name of the mutex that stands for the user's running instance in the
    // session's Local\ namespace, Local\SORAVEL-<the user's SID>. Empty for none.
    QString mutexName;
};

// The places of this process's user, from the user's id and the password database alone:
// never from the environment, which differs between two starts of the same user's (a
// terminal, a menu, a program that cleared it). On Windows the mutex named after the user.
LockFolders lockFoldersOfUser();

// One running program per user. The lock is held for the life of the process and lets go
// when it ends, however it ends; nothing left behind on disk can lock the user out.
//
// On Windows it is a named mutex in the session's Local\ namespace whose name carries the
// user's SID, so that another user started in the same session (runas) is not refused. The
// system closes the handle when the process ends, however it ends, so nothing is ever left
// behind; nothing touches the disk or the registry. A refused start sets an event of the
// same name and "-forward", which the running one waits on. What follows is the POSIX lock.
//
// On the POSIX systems it is held two ways for the life of the process.
//
// First a name the kernel keeps: a listening unix socket in the abstract namespace, named
// from the user's id, which vanishes with the process. Any user may bind any abstract name,
// so a start that finds the name taken connects and asks: the kernel says (SO_PEERCRED) as
// which user the listener runs, and a running SORAVEL of the same user's greets it at once
// with a line of its own. Only both together make the name ours. Another user's squatting
// it, or a program of the user's own that is not SORAVEL (it does not greet within half a
// second), leaves the decision to the file below. The running instance answers every
// connection on a thread of its own (accept, greet when the user is its own, close) without
// reading a byte, so that no queue of connections builds up and no slow or silent peer can
// hold it.
//
// Then, always as well, an flock() on a file named soravel.lock, held by the open
// descriptor for the life of the process. The kernel lets go of it when the process ends
// however it ends (kill -9 included), so nothing left on disk can make a lock stale or live;
// the file's content is never read or written.
//
// The file is looked for in three places, best first: the runtime folder when it is owned
// by the user and 0700; the per-user folder soravel-<uid> in the shared temporary folder,
// made 0700 and accepted only as a real directory of the user's, 0700; the cache folder in
// the user's home. Whatever lies at a path and is not a regular file of the user's (a
// symlink, a FIFO, a device, a directory, another user's file) is left exactly as it is and
// the next place is tried, so that nobody else can plant a lock and no open can block. No
// file is ever shared between users, and another user can at most make a place unusable,
// never hold it. A lock file in the cache folder, which outlives the session, is removed
// again when the lock is let go (a process killed outright leaves it, harmless).
class InstanceLock
{
public:
    enum class Result
    {
        Acquired,         // this process holds the lock from now until it ends
        HeldByAnother,    // a running process holds it
        NoPlaceAvailable, // neither the socket nor any place could hold a lock
    };

    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // A start refused here has asked the running instance to come forward on the way.
    Result acquire(const LockFolders& folders);

    // What the holder does when another start of its user's has been refused: called on the
    // thread that acquired the lock, from its event loop; requests that come while one waits
    // to be handled count as one.
    void setOnAnotherStart(std::function<void()> comeForward);

    // The lock file this process holds, empty unless acquire() gave Acquired and a folder
    // could hold one.
    QString path() const { return m_path; }

    // Whether this process holds the abstract socket (never on Windows).
    bool holdsSocket() const;

private:
    void release();
    void answerOtherStarts();

    QString m_path;
    // What the platform's body holds; each uses only its own.
    struct Held
    {
        // POSIX: the lock file's and the socket's descriptors, and the lock file again when
        // it lies in a folder that persists, to be removed on release.
        int fd = -1;
        int socket = -1;
        QString removeOnRelease;
        // Windows: the mutex's HANDLE and the name of the event a refused start sets.
        void* mutex = nullptr;
        QString forwardEvent;
    } m_held;
    // What answers other starts while the lock is held, each body its own.
    class Answerer;
    std::unique_ptr<Answerer> m_answerer;
    std::function<void()> m_onAnotherStart;
};

} // namespace logic
