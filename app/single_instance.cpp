// SPDX-License-Identifier: MIT
#include "single_instance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

QString lockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("soravel.lock"));
}

} // namespace

SingleInstance::SingleInstance() : m_path(lockPath()), m_lock(m_path)
{
    // Never stale by age: only a dead owner frees the lock.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    if (m_lock.tryLock(0)) {
        // The lock names this process and machine: nobody else's business.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    return m_lock.error() != QLockFile::LockFailedError;
}
