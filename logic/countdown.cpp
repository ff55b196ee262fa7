// SPDX-License-Identifier: MIT
#include "countdown.h"

#include <algorithm>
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
constexpr milliseconds kNearEdge{100};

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
    m_secondsOfRun = qint64(minutes) * 60;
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
    // An event this close to the edge of its second means the timer's rhythm has moved (the
    // wall clock it keeps to was set): the seconds are counted around the new rhythm from
    // now on, or each event would count none or two by turns. Still never from before the
    // start.
    const milliseconds place = (now - *m_secondsFrom) % kSecond;
    if (place < kNearEdge || place > kSecond - kNearEdge)
        *m_secondsFrom = std::max<milliseconds>(m_startedAt, now - kHalfSecond -
                                                                 (m_secondsCounted - 1) * kSecond);
    return TickResult::Counted;
}

double Countdown::fractionPassed() const
{
    if (m_secondsOfRun == 0)
        return 0;
    return std::min(1.0, double(m_secondsCounted) / double(m_secondsOfRun));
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
