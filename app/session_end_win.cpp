// SPDX-License-Identifier: MIT
// The ends from outside on Windows: the console's control events (Ctrl+C, Ctrl+Break, the
// console closed, logoff and shutdown for a program that has a console). Windows calls the
// handler on a thread of its own; the run is asked to end on the main thread, and for the
// events after which Windows ends the process anyway, the handler holds on until the run is
// put away, within the few seconds Windows gives.
#include "session_end.h"

#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include <windows.h>

namespace session_end {

namespace {

// What a console process ended by its control events exits with.
constexpr UINT kControlExit = 0xC000013AU;
constexpr std::chrono::seconds kPutAwayWait{4};

std::mutex mutex;
std::condition_variable putAway;
Watch* watching = nullptr;
bool finished = false;
std::atomic<bool> requestedOnce{false};

BOOL WINAPI onControlEvent(DWORD event)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (!watching)
        return FALSE;
    if (!requestedOnce.exchange(true)) {
        Watch* watch = watching;
        QMetaObject::invokeMethod(
            watch, [watch] { emit watch->requested(); }, Qt::QueuedConnection);
    }
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        putAway.wait_for(lock, kPutAwayWait, [] { return finished; });
    return TRUE;
}

} // namespace

struct Watch::Private
{
};

Watch::Watch() : d(std::make_unique<Private>())
{
    const std::lock_guard<std::mutex> lock(mutex);
    watching = this;
    SetConsoleCtrlHandler(onControlEvent, TRUE);
}

Watch::~Watch()
{
    SetConsoleCtrlHandler(onControlEvent, FALSE);
    const std::lock_guard<std::mutex> lock(mutex);
    watching = nullptr;
}

void finishProcess()
{
    if (!requestedOnce)
        return;
    std::fflush(nullptr);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    putAway.notify_all();
    ExitProcess(kControlExit);
}

} // namespace session_end
