// SPDX-License-Identifier: MIT
#include "countdown.h"

#include <utility>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <time.h>
#endif

namespace logic {

using std::chrono::milliseconds;

namespace {

constexpr milliseconds kSecond{1000};
constexpr milliseconds kHalfSecond{500};

} // namespace

milliseconds timeSinceBoot()
{
#if defined(Q_OS_WIN)
    // Counts on through sleep and hibernation, unlike the "unbiased" interrupt time.
    return milliseconds(GetTickCount64());
#else
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return milliseconds(qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
#endif
}

Countdown::Countdown(ElapsedClock clock) : m_clock(std::move(clock)) {}

void Countdown::start(qint16 minutes)
{
    countdownState = CountdownState::Running;
    minutesLeft = minutes;
    --minutesLeft;
    secondsLeft = 60;
    m_startedAt = m_clock();
    m_secondsFrom.reset();
    m_secondsCounted = 0;
}

TickResult Countdown::tick()
{
    if (countdownState != CountdownState::Running)
        return TickResult::NotRunning;

    const milliseconds now = m_clock();
    if (!m_secondsFrom) {
        // The whole seconds begin half a second before this event's place in the timer's
        // rhythm, so that a later event up to half a second early or late still counts
        // exactly one second. They never begin before the start, so the countdown never ends
        // early; an event that comes after a stall counts the seconds the stall took.
        const milliseconds sinceStart = now - m_startedAt;
        m_secondsFrom = sinceStart < kHalfSecond
                            ? m_startedAt
                            : m_startedAt + (sinceStart - kHalfSecond) % kSecond;
    }
    const qint64 due = 1 + (now - *m_secondsFrom) / kSecond;
    while (m_secondsCounted < due) {
        ++m_secondsCounted;
        if (countOneSecond())
            return TickResult::ReachedZero;
    }
    return TickResult::Counted;
}

bool Countdown::countOneSecond()
{
    --secondsLeft;
    if (secondsLeft == -1) {
        secondsLeft = 59;
        --minutesLeft;
    }
    if (minutesLeft == 0 && secondsLeft == 0) {
        countdownState = CountdownState::Ended;
        return true;
    }
    return false;
}

std::optional<int> minuteMarkReached(int secondsBefore, int secondsAfter)
{
    if (secondsAfter <= 0)
        return std::nullopt;
    for (const int mark : {1, 5, 10}) {
        if (secondsAfter <= mark * 60 && secondsBefore > mark * 60)
            return mark;
    }
    return std::nullopt;
}

void Countdown::giveUp()
{
    countdownState = CountdownState::Ended;
    minutesLeft = 0;
    secondsLeft = 0;
}

} // namespace logic
