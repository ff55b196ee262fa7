// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>

// One running program per user session. The lock is a file in the user's runtime folder,
// held for the life of the process; a lock left behind by a process that no longer runs
// (a crash, kill -9) is taken over rather than refused.
class SingleInstance
{
public:
    SingleInstance();

    // False only when another running instance holds the lock. A lock that cannot be made
    // at all (no writable runtime folder) lets the program start rather than lock it out.
    bool acquire();

private:
    QString m_path;
    QLockFile m_lock;
};
