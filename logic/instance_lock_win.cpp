// SPDX-License-Identifier: MIT
// The one-instance lock on Windows: a named mutex (instance_lock.h says why it is enough).
#include "instance_lock.h"

#include <QByteArray>
#include <QObject>
#include <QWinEventNotifier>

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

LPCWSTR wide(const QString& text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

// Asks the running instance to come forward, and lets it take the foreground, which Windows
// grants only to the program the user just started.
void askToComeForward(const QString& event)
{
    HANDLE forward = OpenEventW(EVENT_MODIFY_STATE, FALSE, wide(event));
    if (!forward)
        return;
    AllowSetForegroundWindow(ASFW_ANY);
    SetEvent(forward);
    CloseHandle(forward);
}

} // namespace

// The event a refused start sets, waited on through the lock's thread's event loop.
class InstanceLock::Answerer
{
public:
    Answerer(InstanceLock& lock, HANDLE event) : m_event{event}, m_notifier(event)
    {
        QObject::connect(&m_notifier, &QWinEventNotifier::activated, &m_notifier, [&lock] {
            if (lock.m_onAnotherStart)
                lock.m_onAnotherStart();
        });
    }
    ~Answerer() = default;
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

private:
    // Closed only after the notifier that waits on it is gone.
    struct Event
    {
        HANDLE handle;
        ~Event() { CloseHandle(handle); }
    } m_event;
    QWinEventNotifier m_notifier;
};

LockFolders lockFoldersOfUser()
{
    LockFolders places;
    places.mutexName = QStringLiteral("Local\\SORAVEL-") + userSid();
    return places;
}

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock()
{
    release();
}

void InstanceLock::setOnAnotherStart(std::function<void()> comeForward)
{
    m_onAnotherStart = std::move(comeForward);
}

void InstanceLock::answerOtherStarts()
{
    // Auto-reset: each wait that ends takes the request with it, and requests that come
    // before it is handled count as one.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, wide(m_held.forwardEvent));
    if (event)
        m_answerer = std::make_unique<Answerer>(*this, event);
}

bool InstanceLock::holdsSocket() const
{
    return false;
}

void InstanceLock::release()
{
    m_answerer.reset();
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
    const QString forwardEvent = folders.mutexName + QStringLiteral("-forward");
    HANDLE mutex = CreateMutexW(nullptr, FALSE, wide(folders.mutexName));
    const DWORD error = GetLastError();
    if (!mutex) {
        // Another program took the name for an object of another kind; that is not a
        // running SORAVEL. Refused access means the mutex exists and belongs to another
        // instance of this user's, started with other rights.
        if (error != ERROR_ACCESS_DENIED)
            return Result::NoPlaceAvailable;
        askToComeForward(forwardEvent);
        return Result::HeldByAnother;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        askToComeForward(forwardEvent);
        return Result::HeldByAnother;
    }
    m_held.mutex = mutex;
    m_held.forwardEvent = forwardEvent;
    answerOtherStarts();
    return Result::Acquired;
}

} // namespace logic
