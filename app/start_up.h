// SPDX-License-Identifier: MIT
// What the process makes sure of before and while its first window comes up: that nothing in
// its environment that Qt reads later makes Qt abort (environment.h has what is decided before),
// and that it never stays alive, holding the one-instance lock, with nothing on screen to close.
#pragma once

#include "environment.h"

#include <QtMessageHandler>

#include <memory>

class QObject;

namespace start_up {

// While it lives (around the construction of the QApplication), a platform Qt cannot open,
// whatever the reason (a display that names no server, garbage, a missing Wayland socket, no
// usable plugin), ends the process with one line naming what was tried and exit status 1,
// instead of Qt's abort and its advice (a Wayland plugin that is not installed is named as
// such, with its package); so does, as it ends, a platform that opened without a screen to
// show a window on. What Qt says on the way is held back, and passed on
// as usual once the application stands.
class PlatformGuard
{
public:
    explicit PlatformGuard(const environment::CommandLine& commandLine);
    ~PlatformGuard();
    PlatformGuard(const PlatformGuard&) = delete;
    PlatformGuard& operator=(const PlatformGuard&) = delete;
};

// Whether a thread can be started now. Qt starts threads of its own while the main window is
// built (the session bus), and waits for them without a limit: without threads the window
// never comes.
bool threadsCanStart();

// Ends the process with one line and a non-zero status unless a window of the program has
// been on screen within the given seconds, so that a start stuck on the way (out of memory,
// a platform that delivers nothing) never holds the one-instance lock unseen. The watch runs
// on a thread of its own, so it ends the process even when the main thread is stuck.
class FirstWindowWatch
{
public:
    explicit FirstWindowWatch(int seconds);
    ~FirstWindowWatch();
    FirstWindowWatch(const FirstWindowWatch&) = delete;
    FirstWindowWatch& operator=(const FirstWindowWatch&) = delete;

    // Watches the application's windows from now on (the application must exist).
    void watchWindows();

    // False when its thread could not be started: the process cannot show a window.
    bool started() const;

private:
    class Watcher;
    std::unique_ptr<Watcher> m_watcher;
};

// The one line said when no window can be shown, and the process ends; the status is 1.
[[noreturn]] void endWithoutWindow(const char* reason);

} // namespace start_up
