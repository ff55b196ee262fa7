// SPDX-License-Identifier: MIT
#include "single_instance.h"

// Tries the lock in folders taken from the environment, reducing its result to a bool.
SingleInstance::SingleInstance() = default;

bool SingleInstance::acquire()
{
    return m_lock.acquire(logic::lockFoldersFromEnvironment()) !=
           logic::InstanceLock::Result::HeldByAnother;
}
