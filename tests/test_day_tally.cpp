// SPDX-License-Identifier: MIT
// The day's tally of countdowns that reached zero, against a wall clock of the test's own:
// a day's zeros, local midnight, days that summer time makes 23 and 25 hours long, and a new
// start of the program; and what is said of them.
#include "logic/day_tally.h"

#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A wall clock that moves only when the test says so, in a local time whose offset from UTC
// changes once, at `changesAt`, as summer time begins or ends.
struct Clock
{
    QDateTime utc;
    QDateTime changesAt;
    int offsetBefore = 0;
    int offsetAfter = 0;

    QDateTime local() const
    {
        const bool after = changesAt.isValid() && utc >= changesAt;
        return utc.toTimeZone(QTimeZone(after ? offsetAfter : offsetBefore));
    }
};

// "2024-03-31T00:30:00+01:00" as a moment.
QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODate).toUTC();
}

} // namespace

class TestDayTally : public QObject
{
    Q_OBJECT
private slots:
    void tally_data();
    void tally();
};

void TestDayTally::tally_data()
{
    QTest::addColumn<QString>("start");
    // Where the local offset changes, as a moment, and the offset after it (hours).
    QTest::addColumn<QString>("offsetChangesAt");
    QTest::addColumn<int>("hoursAfter");
    // "zero N": a countdown of N minutes reaches zero; "wait N": N minutes go by; "restart":
    // the program starts anew.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("lastSentence");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("summary");

    QTest::newRow("nothing yet today")
        << u"2024-05-07T09:00:00+09:00"_s << QString() << 0 << QStringList{u"wait 60"_s}
        << QString() << 0 << 0 << QString();
    QTest::newRow("the first of the day, without a count")
        << u"2024-05-07T09:00:00+09:00"_s << QString() << 0 << QStringList{u"zero 10"_s}
        << u"10 分 我慢できました。今日はじめての達成です。"_s << 1 << 10
        << u"今日は 1 回、合計 10 分 我慢できました。"_s;
    QTest::newRow("the third of the day")
        << u"2024-05-07T09:00:00+09:00"_s << QString() << 0
        << QStringList{u"zero 10"_s, u"wait 30"_s, u"zero 15"_s, u"wait 240"_s, u"zero 20"_s}
        << u"20 分 我慢できました。今日 3 回目、合計 45 分です。"_s << 3 << 45
        << u"今日は 3 回、合計 45 分 我慢できました。"_s;
    QTest::newRow("local midnight starts the tally afresh")
        << u"2024-05-07T23:30:00+09:00"_s << QString() << 0
        << QStringList{u"zero 10"_s, u"zero 10"_s, u"wait 31"_s}
        << u"10 分 我慢できました。今日 2 回目、合計 20 分です。"_s << 0 << 0 << QString();
    QTest::newRow("a zero just after midnight is the new day's first")
        << u"2024-05-07T23:30:00+09:00"_s << QString() << 0
        << QStringList{u"zero 10"_s, u"wait 35"_s, u"zero 30"_s}
        << u"30 分 我慢できました。今日はじめての達成です。"_s << 1 << 30
        << u"今日は 1 回、合計 30 分 我慢できました。"_s;
    // Central Europe: summer time begins at 01:00 UTC, and that day has 23 hours.
    QTest::newRow("the 23-hour day ends at its own midnight")
        << u"2024-03-31T00:30:00+01:00"_s << u"2024-03-31T01:00:00Z"_s << 2
        << QStringList{u"zero 10"_s, u"wait 1335"_s, u"zero 20"_s}
        << u"20 分 我慢できました。今日 2 回目、合計 30 分です。"_s << 2 << 30
        << u"今日は 2 回、合計 30 分 我慢できました。"_s;
    QTest::newRow("after the 23-hour day, fewer than 24 hours on")
        << u"2024-03-31T00:30:00+01:00"_s << u"2024-03-31T01:00:00Z"_s << 2
        << QStringList{u"zero 10"_s, u"wait 1335"_s, u"zero 20"_s, u"wait 30"_s}
        << u"20 分 我慢できました。今日 2 回目、合計 30 分です。"_s << 0 << 0 << QString();
    // Summer time ends at 01:00 UTC, and that day has 25 hours.
    QTest::newRow("the 25-hour day is one day")
        << u"2024-10-27T00:30:00+02:00"_s << u"2024-10-27T01:00:00Z"_s << 1
        << QStringList{u"zero 10"_s, u"wait 1440"_s, u"zero 15"_s}
        << u"15 分 我慢できました。今日 2 回目、合計 25 分です。"_s << 2 << 25
        << u"今日は 2 回、合計 25 分 我慢できました。"_s;
    QTest::newRow("a new start of the program keeps nothing")
        << u"2024-05-07T09:00:00+09:00"_s << QString() << 0
        << QStringList{u"zero 10"_s, u"zero 20"_s, u"restart"_s} << QString() << 0 << 0
        << QString();
    QTest::newRow("the first after a new start, the same day")
        << u"2024-05-07T09:00:00+09:00"_s << QString() << 0
        << QStringList{u"zero 10"_s, u"zero 20"_s, u"restart"_s, u"wait 5"_s, u"zero 999"_s}
        << u"999 分 我慢できました。今日はじめての達成です。"_s << 1 << 999
        << u"今日は 1 回、合計 999 分 我慢できました。"_s;
}

void TestDayTally::tally()
{
    QFETCH(QString, start);
    QFETCH(QString, offsetChangesAt);
    QFETCH(int, hoursAfter);
    QFETCH(QStringList, steps);
    QFETCH(QString, lastSentence);
    QFETCH(int, count);
    QFETCH(int, minutes);
    QFETCH(QString, summary);

    Clock clock;
    clock.utc = at(start);
    clock.offsetBefore = QDateTime::fromString(start, Qt::ISODate).offsetFromUtc();
    if (!offsetChangesAt.isEmpty()) {
        clock.changesAt = at(offsetChangesAt);
        clock.offsetAfter = hoursAfter * 3600;
    }
    const auto made = [&clock] {
        return std::make_unique<logic::DayTally>([&clock] { return clock.local(); });
    };
    std::unique_ptr<logic::DayTally> tally = made();
    QString said;
    for (const QString& step : std::as_const(steps)) {
        const QStringList words = step.split(u' ');
        if (words[0] == u"zero") {
            tally->addReachedZero(words[1].toInt());
            said = logic::heldOffSentence(words[1].toInt(), *tally);
        } else if (words[0] == u"wait") {
            clock.utc = clock.utc.addSecs(words[1].toLongLong() * 60);
        } else {
            tally = made();
            said.clear();
        }
    }
    QCOMPARE(said, lastSentence);
    QCOMPARE(tally->count(), count);
    QCOMPARE(tally->minutes(), minutes);
    QCOMPARE(logic::todaySummary(*tally), summary);
}

QTEST_GUILESS_MAIN(TestDayTally)
#include "test_day_tally.moc"
