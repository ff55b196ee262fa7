// SPDX-License-Identifier: MIT
// The ends from outside on the POSIX systems: three signals, turned into an event of the main
// thread through a pipe that the handler writes one byte into, the one thing it may safely do.
#include "session_end.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace session_end {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t requestedBy = 0;
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void onEndSignal(int number)
{
    if (requestedBy != 0) {
        // Asked again while the first is carried out: whatever holds it up, the process goes.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    requestedBy = number;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
    errno = saved;
}

} // namespace

struct Watch::Private
{
    std::array<struct sigaction, kSignals.size()> earlier{};
    std::array<bool, kSignals.size()> installed{};
};

Watch::Watch() : d(std::make_unique<Private>())
{
    int fds[2];
    // Without a pipe the signals keep their default action, which ends the process too.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    wakeRead = fds[0];
    wakeWrite = fds[1];
    auto* notifier = new QSocketNotifier(wakeRead, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        char bytes[16];
        while (read(wakeRead, bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false);
        emit requested();
    });
    struct sigaction action = {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (sigaction(kSignals[i], nullptr, &d->earlier[i]) != 0 ||
            d->earlier[i].sa_handler == SIG_IGN)
            continue;
        d->installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

Watch::~Watch()
{
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (d->installed[i])
            sigaction(kSignals[i], &d->earlier[i], nullptr);
    if (wakeRead < 0)
        return;
    close(wakeRead);
    close(wakeWrite);
    wakeRead = wakeWrite = -1;
}

void finishProcess()
{
    const int number = requestedBy;
    if (number == 0)
        return;
    std::fflush(nullptr);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(number);
    // Only a signal that cannot end the process comes back here.
    std::_Exit(128 + number);
}

} // namespace session_end
