// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace logic {

// The wall clock in the user's local time: only which calendar day it is matters here.
using WallClock = std::function<QDateTime()>;

QDateTime localNow();

// The countdowns that reached zero on the local calendar day, and their minutes in all: each
// craving held off counts. Given-up countdowns are never counted. The tally lives in memory
// only, for as long as the program runs; nothing of it is ever stored, so it starts at
// nothing with every start of the program, and again at local midnight. The day is the
// date the wall clock shows, never a count of 24 hours, so a day that summer time makes 23 or
// 25 hours long is still one day, and a wall clock set back to yesterday starts a new day too.
class DayTally
{
public:
    explicit DayTally(WallClock clock);

    // A countdown of `minutes` has reached zero, now.
    void addReachedZero(int minutes);

    // Today's, as of now: a new day has none yet.
    int count() const;
    int minutes() const;

private:
    void keepToToday() const;

    WallClock m_clock;
    mutable QDate m_day;
    mutable int m_count = 0;
    mutable int m_minutes = 0;
};

// What the program says of a countdown of `minutes` that has just reached zero, with the day's
// tally that already counts it: "10 分 我慢できました。今日 3 回目、合計 45 分です。". The
// first of the day says so, without a count.
QString heldOffSentence(int minutes, const DayTally& today);

// The day's tally while no countdown runs, or nothing before the first of the day:
// "今日は 3 回、合計 45 分 我慢できました。".
QString todaySummary(const DayTally& today);

} // namespace logic
