// SPDX-License-Identifier: MIT
// One running program per user and session on Windows: a named mutex in the session's
// Local\ namespace whose name carries the user's SID, so that another user started in the
// same session (runas) is not refused. The system closes the handle when the process ends,
// however it ends, so nothing is ever left behind; nothing touches the disk or the registry.
#include "single_instance.h"

#include <QString>

#include <qt_windows.h>
#include <sddl.h>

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

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance()
{
    if (m_mutex)
        CloseHandle(m_mutex);
}

bool SingleInstance::acquire()
{
    if (m_mutex)
        return true;
    const QString name = QStringLiteral("Local\\SORAVEL-") + userSid();
    HANDLE mutex = CreateMutexW(nullptr, FALSE, reinterpret_cast<LPCWSTR>(name.utf16()));
    const DWORD error = GetLastError();
    if (!mutex) {
        // Another program took the name for an object of another kind; that is not a
        // running SORAVEL. Refused access means the mutex exists and belongs to another
        // instance of this user's, started with other rights.
        return error != ERROR_ACCESS_DENIED;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    m_mutex = mutex;
    return true;
}
