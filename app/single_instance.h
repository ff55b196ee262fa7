// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#ifndef Q_OS_WIN
#include "logic/instance_lock.h"
#endif

// One running program per user. The lock is held for the life of the process and lets go
// when it ends, however it ends; nothing left behind on disk can lock the user out.
// On Windows (single_instance_win.cpp) it is a named mutex in the session's namespace.
class SingleInstance
{
public:
    SingleInstance();
#ifdef Q_OS_WIN
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
#endif

    // False only when another running instance holds the lock. When no place can hold a
    // lock at all, the program starts: the user loses only the check, never the program.
    bool acquire();

private:
#ifdef Q_OS_WIN
    void* m_mutex = nullptr; // HANDLE
#else
    logic::InstanceLock m_lock;
#endif
};
