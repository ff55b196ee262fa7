// SPDX-License-Identifier: MIT
// The countdown against a clock of the test's own: timer events on time, early, late, after a
// stall and after a stall past zero; and the minute marks a tick reaches.
#include "logic/countdown.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using logic::CountdownState;
using logic::TickResult;
using std::chrono::milliseconds;

namespace {

// A countdown and its clock; the clock moves only when the test says so.
struct Run
{
    // The body runs after the member initialisers below, so the start is taken at the clock's
    // first value.
    explicit Run(qint16 minutes) { countdown.start(minutes); }
    // Moves the clock, then ticks once. The gap counts from the previous event or, for the first
    // one, from the start; a stall of any length is still a single tick.
    TickResult eventAfter(milliseconds gap)
    {
        now += gap;
        return countdown.tick();
    }
    QString shown() const
    {
        // There is no zero padding: three minutes sharp reads "3/0".
        return QString::number(countdown.minutes()) + u'/' + QString::number(countdown.seconds());
    }

    // Members are initialised in this order, so the clock has its value before the countdown that
    // reads it is built. It starts at 36 h rather than zero, so taking the clock's absolute
    // reading for time passed would show up.
    milliseconds now = 36h;
    // The lambda holds this Run's address: a copy of a Run would go on reading the clock of the
    // one it came from.
    logic::Countdown countdown{[this] { return now; }};
};

QList<int> repeated(int gap, int times)
{
    // The parentheses matter: braces would make a list of the two numbers instead of `times`
    // copies of `gap`.
    return QList<int>(times, gap);
}

} // namespace

class TestCountdown : public QObject
{
    Q_OBJECT
private slots:
    void idleUntilStarted();
    // Qt Test calls a slot's `_data` partner first and then runs the slot once for each row that
    // it added.
    void countsRealSeconds_data();
    void countsRealSeconds();
    void reachesZeroOnce_data();
    void reachesZeroOnce();
    void endsOnTimeWhateverThePhase();
    void partPassed();
    void giveUp();
    void startsAfreshAfterAnEnd();
    void minuteMarks_data();
    void minuteMarks();
};

// Builds its countdown by hand because Run starts its own. The clock moves on 5 s, yet the tick
// reports NotRunning and the time stays at zero.
void TestCountdown::idleUntilStarted()
{
    milliseconds now = 0ms;
    logic::Countdown countdown{[&now] { return now; }};
    QCOMPARE(countdown.state(), CountdownState::NeverRun);
    now = 5s;
    QCOMPARE(countdown.tick(), TickResult::NotRunning);
    QCOMPARE(countdown.minutes(), qint16(0));
    QCOMPARE(countdown.seconds(), qint16(0));
}

void TestCountdown::countsRealSeconds_data()
{
    // Gaps in milliseconds: from the start to the first event, then between events. The time
    // left shown after each event.
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<QStringList>("shown");
    // The first event takes a whole second off even 20 ms after the start, so that the display
    // moves at once.
    QTest::newRow("first event just after the start")
        << 5 << QList<int>{20} << QStringList{u"4/59"_s};
    QTest::newRow("first event a second after the start")
        << 5 << QList<int>{1000} << QStringList{u"4/59"_s};
    QTest::newRow("most minutes") << 999 << QList<int>{300} << QStringList{u"998/59"_s};
    QTest::newRow("events a second apart")
        << 2 << QList<int>{300, 1000, 1000} << QStringList{u"1/59"_s, u"1/58"_s, u"1/57"_s};
    // Counted from the first event, the others fall at 0.6, 2.0, 2.55, 4.0 and 5.0 s, which round
    // to 1, 2, 3, 4 and 5 seconds: early and late events do not add up to an error.
    QTest::newRow("events up to 0.45 s early or late")
        << 2 << QList<int>{700, 600, 1400, 550, 1450, 1000}
        << QStringList{u"1/59"_s, u"1/58"_s, u"1/57"_s, u"1/56"_s, u"1/55"_s, u"1/54"_s};
    // The event after 100 ms takes nothing off but still returns Counted; the one 900 ms later
    // completes the second.
    QTest::newRow("two events within one second")
        << 2 << QList<int>{500, 1000, 100, 900}
        << QStringList{u"1/59"_s, u"1/58"_s, u"1/58"_s, u"1/57"_s};
    QTest::newRow("10 s stall") << 5 << QList<int>{500, 1000, 1000, 10000, 1000}
                                << QStringList{u"4/59"_s, u"4/58"_s, u"4/57"_s, u"4/47"_s,
                                               u"4/46"_s};
    // 10.3 s counts as 10, with no extra second for the first event: 300 - 10 = 290 s, or 4/50.
    QTest::newRow("10 s stall before the first event")
        << 5 << QList<int>{10300, 1000} << QStringList{u"4/50"_s, u"4/49"_s};
    QTest::newRow("first event 1.4 s after the start, a second late")
        << 5 << QList<int>{1400, 1000} << QStringList{u"4/59"_s, u"4/58"_s};
    // 59.5 s rounds up to 60: 179 - 60 = 119 s, or 1/59.
    QTest::newRow("stall across a minute")
        << 3 << QList<int>{500, 59500} << QStringList{u"2/59"_s, u"1/59"_s};
    // 61 events: the first shows 3/59, the next 58 are not compared, then 239 - 59 = 180 s gives
    // 3/0, and one more second 2/59.
    QTest::newRow("minute roll-over")
        << 4 << QList<int>{500} + repeated(1000, 60)
        << QStringList{u"3/59"_s} + QStringList(58, QString()) + QStringList{u"3/0"_s, u"2/59"_s};
    QTest::newRow("twenty minutes asleep")
        << 30 << QList<int>{500, 1000, 1'200'000, 1000}
        << QStringList{u"29/59"_s, u"29/58"_s, u"9/58"_s, u"9/57"_s};
    // The fourth event comes 2.499 s after the first and takes nothing off; the fifth, at 3.501 s,
    // takes one second. Rounding from the first event alone would make that 4 s and jump from 1/57
    // to 1/55, so the count has to follow the timer's new phase.
    QTest::newRow("timer moved by half a second for good")
        << 2 << QList<int>{500, 1000, 1000, 499, 1002, 997, 1003, 1000}
        << QStringList{u"1/59"_s, u"1/58"_s, u"1/57"_s, u"1/57"_s,
                       u"1/56"_s, u"1/55"_s, u"1/54"_s, u"1/53"_s};
    QTest::newRow("clock standing still")
        << 2 << QList<int>{500, 0, 0, 1000}
        << QStringList{u"1/59"_s, u"1/59"_s, u"1/59"_s, u"1/58"_s};
}

// Every event must return Counted, even one that takes no second off, so a row here must stop
// short of zero.
void TestCountdown::countsRealSeconds()
{
    QFETCH(int, minutes);
    QFETCH(QList<int>, gaps);
    QFETCH(QStringList, shown);
    // The loop indexes `shown` by the position in `gaps`, so a row with lists of different length
    // must fail here first.
    QCOMPARE(gaps.size(), shown.size());
    Run run{qint16(minutes)};
    for (qsizetype i = 0; i < gaps.size(); ++i) {
        QCOMPARE(run.eventAfter(milliseconds(gaps[i])), TickResult::Counted);
        QCOMPARE(run.countdown.state(), CountdownState::Running);
        // An empty entry skips only the comparison of the time; the result and the state are
        // checked for each event.
        if (!shown[i].isEmpty())
            QCOMPARE(run.shown(), shown[i]);
    }
}

void TestCountdown::reachesZeroOnce_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<int>("zeroAt"); // the event that reaches zero
    // The first event leaves 59 s, so the event with index 59 reaches zero; the three after it
    // must change nothing.
    QTest::newRow("one minute, an event a second")
        << 1 << QList<int>{500} + repeated(1000, 62) << 59;
    QTest::newRow("stall past zero") << 1 << QList<int>{500, 1000, 70000, 1000, 1000} << 2;
    QTest::newRow("stall from the start past zero") << 2 << QList<int>{200'000, 1000} << 0;
    QTest::newRow("stall ending on zero") << 1 << QList<int>{500, 59000, 1000} << 1;
    // 59 - 58 leaves one second, so the stall itself must still return Counted and the next event
    // ends the countdown.
    QTest::newRow("stall ending a second short of zero")
        << 1 << QList<int>{500, 58000, 1000, 1000} << 2;
    // The stall is 100,000 s against a countdown of 59,940 s. Neither fits in 16 bits, the width
    // of the minutes and seconds compared here.
    QTest::newRow("stall of hours past zero, a long countdown")
        << 999 << QList<int>{500, 1000, 100'000'000, 1000} << 2;
}

// Checks the three phases of a row: Counted before `zeroAt`, ReachedZero exactly there, and
// NotRunning with the time held at 0/0 afterwards.
void TestCountdown::reachesZeroOnce()
{
    QFETCH(int, minutes);
    QFETCH(QList<int>, gaps);
    QFETCH(int, zeroAt);
    Run run{qint16(minutes)};
    for (qsizetype i = 0; i < gaps.size(); ++i) {
        const TickResult result = run.eventAfter(milliseconds(gaps[i]));
        // Catches a stall that is subtracted without a floor at zero, and prints the time that
        // came out.
        QVERIFY2(run.countdown.minutes() >= 0 && run.countdown.seconds() >= 0,
                 qPrintable(run.shown()));
        if (i < zeroAt) {
            QCOMPARE(result, TickResult::Counted);
            // 0/0 must not show before ReachedZero is returned: the two belong to the same event.
            QVERIFY(run.shown() != u"0/0"_s);
        } else if (i == zeroAt) {
            QCOMPARE(result, TickResult::ReachedZero);
            QCOMPARE(run.shown(), u"0/0"_s);
            QCOMPARE(run.countdown.state(), CountdownState::Ended);
        } else {
            QCOMPARE(result, TickResult::NotRunning);
            QCOMPARE(run.shown(), u"0/0"_s);
        }
    }
}

// Whatever the timer's phase against the start, and with or without a stall that shifts the
// phase, a one-minute countdown ends between 59 and 61 seconds after the start (59 when the
// start came just before a timer event and the first second was a short one).
void TestCountdown::endsOnTimeWhateverThePhase()
{
    for (int phase : {1, 250, 499, 500, 501, 750, 999, 1000}) {
        // A stall of 0 stands for none. The values close to 10.5 s lie on both sides of the point
        // where rounding to whole seconds turns.
        for (int stall : {0, 10000, 10001, 10499, 10500, 10501, 10999}) {
            const QByteArray row = "phase " + QByteArray::number(phase) + " ms, stall " +
                                   QByteArray::number(stall) + " ms";
            Run run(1);
            const milliseconds started = run.now;
            TickResult result = run.eventAfter(milliseconds(phase));
            // The phase event was number 0, so this counts from 1. The limit of 100 keeps a
            // countdown that never ends from hanging the test; the check below then fails it.
            for (int event = 1; result != TickResult::ReachedZero && event < 100; ++event)
                result = run.eventAfter(milliseconds(event == 25 && stall ? stall : 1000));
            QVERIFY2(result == TickResult::ReachedZero, row.constData());
            const milliseconds took = run.now - started;
            // With phase 1 ms and no stall, the first second goes at 1 ms and 59 more events
            // follow: 59,001 ms, just inside the lower bound.
            QVERIFY2(
                took >= 59s && took <= 61s,
                (row + ": ended after " + QByteArray::number(took.count()) + " ms").constData());
        }
    }
}

// How much of the countdown has passed, as the labels show it, for the taskbar button.
void TestCountdown::partPassed()
{
    Run run(2);
    QCOMPARE(run.countdown.fractionPassed(), 0.0);
    run.eventAfter(300ms);
    QCOMPARE(run.countdown.fractionPassed(), 1.0 / 120);
    run.eventAfter(10s);
    QCOMPARE(run.shown(), u"1/49"_s);
    QCOMPARE(run.countdown.fractionPassed(), 11.0 / 120);
    run.eventAfter(49s);
    QCOMPARE(run.shown(), u"1/0"_s);
    QCOMPARE(run.countdown.fractionPassed(), 0.5);
    // 70 s against the 60 left: the fraction stops at 1.0 and does not grow with the overrun or
    // with later ticks.
    QCOMPARE(run.eventAfter(70s), TickResult::ReachedZero);
    QCOMPARE(run.countdown.fractionPassed(), 1.0);
    run.eventAfter(1s);
    QCOMPARE(run.countdown.fractionPassed(), 1.0);
}

// Giving up leaves the same Ended state and 0/0 as running out, but no tick ever returns
// ReachedZero, so a caller can tell the two apart.
void TestCountdown::giveUp()
{
    Run run(5);
    run.eventAfter(500ms);
    run.eventAfter(1s);
    QCOMPARE(run.shown(), u"4/58"_s);
    run.countdown.giveUp();
    QCOMPARE(run.countdown.state(), CountdownState::Ended);
    QCOMPARE(run.shown(), u"0/0"_s);
    QCOMPARE(run.eventAfter(1s), TickResult::NotRunning);
    QCOMPARE(run.shown(), u"0/0"_s);
}

void TestCountdown::startsAfreshAfterAnEnd()
{
    Run run(1);
    QCOMPARE(run.eventAfter(100s), TickResult::ReachedZero);
    run.eventAfter(1h);
    // The new countdown owes nothing to the hour that passed after the last one.
    run.countdown.start(2);
    QCOMPARE(run.countdown.state(), CountdownState::Running);
    // Had the old reference time been kept, this event would be charged with the hour and end the
    // two minutes at once.
    QCOMPARE(run.eventAfter(300ms), TickResult::Counted);
    QCOMPARE(run.shown(), u"1/59"_s);
    QCOMPARE(run.eventAfter(1s), TickResult::Counted);
    QCOMPARE(run.shown(), u"1/58"_s);
}

void TestCountdown::minuteMarks_data()
{
    // Seconds left before and after a timer event; the mark it reached (0: none).
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("mark");
    // The rows agree with before > mark * 60 >= after: 601 to 600 reaches ten minutes, while 600
    // to 599 has already left it.
    QTest::newRow("onto ten minutes") << 601 << 600 << 10;
    QTest::newRow("onto five minutes") << 301 << 300 << 5;
    QTest::newRow("onto one minute") << 61 << 60 << 1;
    QTest::newRow("an ordinary second") << 450 << 449 << 0;
    QTest::newRow("a second past ten minutes") << 600 << 599 << 0;
    QTest::newRow("a second short of one minute") << 62 << 61 << 0;
    QTest::newRow("a stall past ten minutes") << 660 << 590 << 10;
    // Of several marks passed in one event, the lowest counts: 700 to 250 passes 600 and 300, and
    // gives 5.
    QTest::newRow("a stall past ten and five minutes") << 700 << 250 << 5;
    QTest::newRow("a stall past every mark, short of zero") << 700 << 3 << 1;
    // One minute is passed here too, but an event that arrives at zero reports no mark.
    QTest::newRow("a stall onto zero") << 90 << 0 << 0;
    QTest::newRow("the last second") << 1 << 0 << 0;
    QTest::newRow("between five and one minute") << 299 << 61 << 0;
}

void TestCountdown::minuteMarks()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, mark);
    // The function returns an optional; no mark is compared as 0, which is not a mark itself.
    QCOMPARE(logic::minuteMarkReached(before, after).value_or(0), mark);
}

// Needs no display, as only a QCoreApplication is made. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCountdown)
#include "test_countdown.moc"
