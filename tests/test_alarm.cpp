// SPDX-License-Identifier: MIT
// The alarm at zero against a clock of the test's own: a sound player that takes as long as
// each row says, and the user's answer, or what is not one, at a moment of the row's choice.
#include "logic/alarm.h"

#include <QTest>

#include <limits>

using namespace std::chrono_literals;
using logic::AlarmInput;
using std::chrono::milliseconds;

Q_DECLARE_METATYPE(AlarmInput)

namespace {

constexpr int kNever = -1;

// Runs an alarm raised at 0 for 400 s as the window drives it: the sound starts whenever the
// rule asks and plays for `playLength` ms (kNever: its end is never reported), and `input`
// reaches it at `inputAt` ms. Time jumps from one moment of interest to the next, the way
// the window's timer waits for untilNextPlay(). Gives the seconds at which plays started.
struct Run
{
    QList<int> plays(int playLength, int inputAt, AlarmInput input)
    {
        const milliseconds end = 400s;
        constexpr milliseconds far{std::numeric_limits<qint64>::max()};
        alarm.raise();
        QList<int> starts;
        milliseconds playEnd = far;
        bool inputGiven = false;
        while (now <= end) {
            if (now >= playEnd) {
                alarm.playEnded();
                playEnd = far;
            }
            if (!inputGiven && inputAt != kNever && now >= milliseconds(inputAt)) {
                answered = alarm.take(input);
                inputGiven = true;
            }
            if (alarm.playDue()) {
                starts.append(int(now.count() / 1000));
                alarm.playStarted();
                playEnd = playLength == kNever ? far : now + milliseconds(playLength);
            }
            milliseconds next = std::min(playEnd, end + 1ms);
            if (const std::optional<milliseconds> wait = alarm.untilNextPlay()) {
                if (*wait <= 0ms)
                    qFatal("a play is due but was not started");
                next = std::min(next, now + *wait);
            }
            if (!inputGiven && inputAt != kNever)
                next = std::min(next, milliseconds(inputAt));
            now = next;
        }
        return starts;
    }

    milliseconds now = 0ms;
    logic::Alarm alarm{[this] { return now; }};
    bool answered = false;
};

} // namespace

class TestAlarm : public QObject
{
    Q_OBJECT
private slots:
    void soundsUntilAnswered_data();
    void soundsUntilAnswered();
    void quietUntilRaised();
    void raisedAgainStartsAfresh();
};

void TestAlarm::soundsUntilAnswered_data()
{
    QTest::addColumn<int>("playLength");
    QTest::addColumn<int>("inputAt");
    QTest::addColumn<AlarmInput>("input");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QList<int>>("plays");

    const QList<int> fiveMinutes{0, 28, 56, 84, 112, 140, 168, 196, 224, 252, 280};
    const QList<int> twoPlays{0, 28};
    QTest::newRow("no answer: again 25 s after each end, for five minutes")
        << 3000 << kNever << AlarmInput::KeyPress << false << fiveMinutes;
    QTest::newRow("a long sound is never overlapped")
        << 40'000 << kNever << AlarmInput::KeyPress << false << QList<int>{0, 65, 130, 195, 260};
    QTest::newRow("a play that never reports its end counts as ended after a minute")
        << kNever << kNever << AlarmInput::KeyPress << false << QList<int>{0, 85, 170, 255};
    QTest::newRow("key press") << 3000 << 30'000 << AlarmInput::KeyPress << true << twoPlays;
    QTest::newRow("mouse press") << 3000 << 30'000 << AlarmInput::MousePress << true << twoPlays;
    QTest::newRow("stop action") << 3000 << 30'000 << AlarmInput::StopChosen << true << twoPlays;
    QTest::newRow("notification closed by the user")
        << 3000 << 30'000 << AlarmInput::NotificationDismissed << true << twoPlays;
    QTest::newRow("notification clicked")
        << 3000 << 30'000 << AlarmInput::NotificationClicked << true << twoPlays;
    QTest::newRow("a new countdown ends the old alarm")
        << 3000 << 30'000 << AlarmInput::CountdownStarted << true << twoPlays;
    QTest::newRow("quit") << 3000 << 30'000 << AlarmInput::Quit << true << twoPlays;
    QTest::newRow("answered during a play: no more plays")
        << 3000 << 29'000 << AlarmInput::KeyPress << true << twoPlays;
    QTest::newRow("answered at once, before the first play")
        << 3000 << 0 << AlarmInput::KeyPress << true << QList<int>{};
    QTest::newRow("focus from the window manager is no answer")
        << 3000 << 30'000 << AlarmInput::WindowActivated << false << fiveMinutes;
    QTest::newRow("an expired notification is no answer")
        << 3000 << 30'000 << AlarmInput::NotificationExpired << false << fiveMinutes;
    QTest::newRow("answered after it fell silent")
        << 3000 << 350'000 << AlarmInput::KeyPress << true << fiveMinutes;
}

void TestAlarm::soundsUntilAnswered()
{
    QFETCH(int, playLength);
    QFETCH(int, inputAt);
    QFETCH(AlarmInput, input);
    QFETCH(bool, answers);
    QFETCH(QList<int>, plays);
    Run run;
    QCOMPARE(run.plays(playLength, inputAt, input), plays);
    QCOMPARE(run.answered, answers);
    QCOMPARE(run.alarm.isRaised(), !answers);
    // Once answered, nothing more is asked and nothing more answers it.
    if (answers) {
        QCOMPARE(run.alarm.untilNextPlay(), std::nullopt);
        QVERIFY(!run.alarm.take(AlarmInput::KeyPress));
    }
}

void TestAlarm::quietUntilRaised()
{
    milliseconds now = 10s;
    logic::Alarm alarm{[&now] { return now; }};
    QVERIFY(!alarm.isRaised());
    QVERIFY(!alarm.playDue());
    QCOMPARE(alarm.untilNextPlay(), std::nullopt);
    QVERIFY(!alarm.take(AlarmInput::KeyPress));
    QVERIFY(!alarm.take(AlarmInput::CountdownStarted));
}

void TestAlarm::raisedAgainStartsAfresh()
{
    Run run;
    QCOMPARE(run.plays(3000, 30'000, AlarmInput::CountdownStarted), (QList<int>{0, 28}));
    // The next countdown's zero, ten minutes on: five minutes of sound again.
    run.now += 600s;
    const milliseconds raisedAt = run.now;
    run.alarm.raise();
    QVERIFY(run.alarm.playDue());
    run.alarm.playStarted();
    run.now += 3s;
    run.alarm.playEnded();
    QCOMPARE(run.alarm.untilNextPlay(), std::optional<milliseconds>(25s));
    run.now = raisedAt + 299s;
    QVERIFY(run.alarm.playDue());
    run.alarm.playStarted();
    run.now += 3s;
    run.alarm.playEnded();
    QCOMPARE(run.alarm.untilNextPlay(), std::nullopt);
    QVERIFY(run.alarm.take(AlarmInput::MousePress));
}

QTEST_GUILESS_MAIN(TestAlarm)
#include "test_alarm.moc"
