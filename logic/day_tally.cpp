// SPDX-License-Identifier: MIT
#include "day_tally.h"

#include <utility>

namespace logic {

// The tally is brought up to date lazily: each read or addition first compares the clock's date
// with the stored one and zeroes both sums when they differ.
QDateTime localNow()
{
    return QDateTime::currentDateTime();
}

// m_day reads m_clock, not the moved-from parameter, so m_clock must stay declared first.
DayTally::DayTally(WallClock clock) : m_clock(std::move(clock)), m_day(m_clock().date()) {}

void DayTally::keepToToday() const
{
    const QDate today = m_clock().date();
    if (today == m_day)
        return;
    m_day = today;
    m_count = 0;
    m_minutes = 0;
}

void DayTally::addReachedZero(int minutes)
{
    // Must come before adding, or the next read after midnight would wipe this entry with
    // yesterday's.
    keepToToday();
    ++m_count;
    m_minutes += minutes;
}

int DayTally::count() const
{
    keepToToday();
    return m_count;
}

int DayTally::minutes() const
{
    keepToToday();
    return m_minutes;
}

QString heldOffSentence(int minutes, const DayTally& today)
{
    const QString held = QStringLiteral("%1 分 我慢できました。").arg(minutes);
    // 0 counts as first too: midnight may pass between addReachedZero() and this call.
    if (today.count() <= 1)
        return held + QStringLiteral("今日はじめての達成です。");
    return held +
           QStringLiteral("今日 %1 回目、合計 %2 分です。").arg(today.count()).arg(today.minutes());
}

QString todaySummary(const DayTally& today)
{
    if (today.count() == 0)
        return {};
    return QStringLiteral("今日は %1 回、合計 %2 分 我慢できました。")
        .arg(today.count())
        .arg(today.minutes());
}

} // namespace logic
