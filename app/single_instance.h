// SPDX-License-Identifier: MIT
#pragma once

#include "logic/instance_lock.h"

// One running program per user. The lock is held for the life of the process and lets go
// when it ends, however it ends; nothing left behind on disk can lock the user out.
class SingleInstance
{
public:
    SingleInstance();

    // False only when another running instance holds the lock. When no place can hold a
    // lock at all, the program starts: the user loses only the check, never the program.
    bool acquire();

private:
    logic::InstanceLock m_lock;
};
