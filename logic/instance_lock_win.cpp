// SPDX-License-Identifier: MIT
// The one-instance lock on Windows: a named mutex (instance_lock.h says why it is enough).
#include "instance_lock.h"

#include <QByteArray>

#include <qt_windows.h>
#include <sddl.h>

namespace logic {

namespace {

// The user's SID as text ("S-1-5-21-..."), empty when the token cannot be read.
QString userSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    QString sid;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size > 0) {
        QByteArray buffer(int(size), Qt::Uninitialized);
        if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
            LPWSTR text = nullptr;
            if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid,
                                       &text)) {
                sid = QString::fromWCharArray(text);
                LocalFree(text);
            }
        }
    }
    CloseHandle(token);
    return sid;
}

} // namespace

LockFolders lockFoldersFromEnvironment()
{
    LockFolders places;
    places.mutexName = QStringLiteral("Local\\SORAVEL-") + userSid();
    return places;
}

InstanceLock::~InstanceLock()
{
    release();
}

bool InstanceLock::holdsSocket() const
{
    return false;
}

void InstanceLock::release()
{
    if (m_held.mutex)
        CloseHandle(m_held.mutex);
    m_held.mutex = nullptr;
}

InstanceLock::Result InstanceLock::acquire(const LockFolders& folders)
{
    if (m_held.mutex)
        return Result::Acquired;
    if (folders.mutexName.isEmpty())
        return Result::NoPlaceAvailable;
    HANDLE mutex =
        CreateMutexW(nullptr, FALSE, reinterpret_cast<LPCWSTR>(folders.mutexName.utf16()));
    const DWORD error = GetLastError();
    if (!mutex) {
        // Another program took the name for an object of another kind; that is not a
        // running SORAVEL. Refused access means the mutex exists and belongs to another
        // instance of this user's, started with other rights.
        return error == ERROR_ACCESS_DENIED ? Result::HeldByAnother : Result::NoPlaceAvailable;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return Result::HeldByAnother;
    }
    m_held.mutex = mutex;
    return Result::Acquired;
}

} // namespace logic
