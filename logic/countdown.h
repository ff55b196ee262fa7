// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <optional>

namespace logic {

// A clock that only moves forward and keeps counting while the process is stopped and while
// the machine sleeps: the time since some fixed moment.
using ElapsedClock = std::function<std::chrono::milliseconds()>;

// Time since the machine started, time asleep included. The wall clock, which the user or
// the network may set at any moment, plays no part.
std::chrono::milliseconds timeSinceBoot();

// Only Running is ever tested; the other two behave alike.
enum class CountdownState : qint16
{
    NeverRun = 0,
    Running = 1,
    Ended = 2, // reached zero or given up
};

// What a timer event asks of the window.
enum class TickResult
{
    NotRunning,  // nothing to count; only the clock moves on
    Counted,     // the time left has changed
    ReachedZero, // this event brought the time left to 0:00, which happens once a countdown
};

// The abstinence countdown, without the window.
//
// The window calls tick() at every event of its one-second timer, which keeps to the wall
// clock's seconds. Each call runs the one-second step (seconds down by one, rolling over into
// the minutes, zero at 0:00) once for every whole second the clock has moved on since the
// last step, so the countdown keeps to real time when events come late, when the process was
// stopped and when the machine slept. The first event after start() always counts one
// second, however soon it comes: the first second shown is the rest of the timer's second.
// The whole seconds after it are counted from half a second before it, so that events up to
// half a second early or late count right; when the timer's rhythm moves for good (the wall
// clock was set), they follow it. A time of N minutes is held as N - 1 minutes and 60
// seconds, so the first step shows N - 1 and 59.
class Countdown
{
public:
    explicit Countdown(ElapsedClock clock);

    // minutes: 1 to 999, already checked.
    void start(qint16 minutes);
    TickResult tick();
    void giveUp();

    CountdownState state() const { return countdownState; }
    qint16 minutes() const { return minutesLeft; }
    qint16 seconds() const { return secondsLeft; }
    int secondsInAll() const { return minutesLeft * 60 + secondsLeft; }

    // How much of the countdown has passed, as the labels show it: 0 at the start, 1 at zero.
    double fractionPassed() const;

private:
    bool countOneSecond();

    ElapsedClock m_clock;
    std::chrono::milliseconds m_startedAt{};
    // Where the whole seconds after the first one begin; set by the first event.
    std::optional<std::chrono::milliseconds> m_secondsFrom;
    qint64 m_secondsCounted = 0;
    // The whole countdown as started; secondsInAll() is what is left of it.
    qint64 m_secondsOfRun = 0;

    CountdownState countdownState = CountdownState::NeverRun;
    qint16 minutesLeft = 0;
    qint16 secondsLeft = 0;
};

// The minutes left that the window tells a screen reader of on the way down: 10, 5 and 1.
// Of those that a tick from `secondsBefore` to `secondsAfter` left reached or passed, the
// last; none when it reached none, and none at zero, which has a message of its own. A tick
// that comes after a stall may pass several at once: only the latest still holds.
std::optional<int> minuteMarkReached(int secondsBefore, int secondsAfter);

} // namespace logic
