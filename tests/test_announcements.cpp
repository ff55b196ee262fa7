// SPDX-License-Identifier: MIT
// What the main window has screen readers say with no control changing: the start of a
// countdown, ten, five and one minute left, zero with the day's tally and how to stop the
// alarm, the answer to the alarm and to the give-up question, the switch to and from the
// strip, and F5. Heard through an update handler that takes Qt's accessibility events in
// place of the platform's: announcements where Qt has them (6.8), and the window's notice
// as it appears (before 6.8, and for F5 everywhere). It runs in a desktop session, since
// the offscreen platform has no accessibility layer to switch on.
#include "support/main_window_fixture.h"
#include "support/scripted_answers.h"
#include "ui/widgets/japanese_ui.h"

#include <QAccessible>
#include <QMenu>
#include <QTest>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

using namespace Qt::StringLiterals;

namespace {

// "N: text": what was said and how many timer events had come before it.
QStringList heard;
int events = 0;
bool allPolite = true;

void hear(QAccessibleEvent* event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        const auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
        heard.append(QString::number(events) + u": "_s + announcement->message());
        allPolite =
            allPolite && announcement->politeness() == QAccessible::AnnouncementPoliteness::Polite;
        return;
    }
#endif
    QAccessibleInterface* shown = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && shown &&
        shown->role() == QAccessible::Notification)
        heard.append(QString::number(events) + u": "_s + shown->text(QAccessible::Name));
}

const QString kHowToStop = u"何かキーを押すとアラームが止まります。"_s;
const QString kSounding = u"禁煙時間が終了し、アラームが鳴っています。"_s + kHowToStop;

} // namespace

class TestAnnouncements : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void countdownAnnouncements_data();
    void countdownAnnouncements();
    void journeys_data();
    void journeys();
};

void TestAnnouncements::initTestCase()
{
    ui::installJapaneseUi(*qApp);
    QAccessible::installUpdateHandler(hear);
    // Switched on once the program has reached the session's accessibility bus.
    QTRY_VERIFY(QAccessible::isActive());
}

void TestAnnouncements::init()
{
    heard.clear();
    events = 0;
    allPolite = true;
}

void TestAnnouncements::countdownAnnouncements_data()
{
    // Gaps in milliseconds between timer events, from the start on.
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("eleven minutes, an event a second")
        << u"11"_s << QList<int>(661, 1000)
        << QStringList{u"0: 11 分の禁煙を始めました"_s, u"60: 残り 10 分です"_s,
                       u"360: 残り 5 分です"_s, u"600: 残り 1 分です"_s,
                       u"660: 禁煙時間が終了しました。11 分 我慢できました。"
                       u"今日はじめての達成です。"_s +
                           kHowToStop};
    // The start already says how long: ten minutes left is not said again a second later.
    QTest::newRow("ten minutes") << u"10"_s << QList<int>(600, 1000)
                                 << QStringList{
                                        u"0: 10 分の禁煙を始めました"_s, u"300: 残り 5 分です"_s,
                                        u"540: 残り 1 分です"_s,
                                        u"600: 禁煙時間が終了しました。10 分 我慢できました。"
                                        u"今日はじめての達成です。"_s +
                                            kHowToStop};
    // Asleep from 11:59 left to 3:59: only the mark still true is said.
    QTest::newRow("a stall past two marks")
        << u"12"_s << QList<int>{1000, 480'000} + QList<int>(239, 1000)
        << QStringList{u"0: 12 分の禁煙を始めました"_s, u"2: 残り 5 分です"_s,
                       u"181: 残り 1 分です"_s,
                       u"241: 禁煙時間が終了しました。12 分 我慢できました。"
                       u"今日はじめての達成です。"_s +
                           kHowToStop};
    QTest::newRow("a stall past one minute and zero")
        << u"2"_s << QList<int>{1000, 200'000, 1000}
        << QStringList{
               u"0: 2 分の禁煙を始めました"_s,
               u"2: 禁煙時間が終了しました。2 分 我慢できました。今日はじめての達成です。"_s +
                   kHowToStop};
}

void TestAnnouncements::countdownAnnouncements()
{
    QFETCH(QString, minutes);
    QFETCH(QList<int>, gaps);
    QFETCH(QStringList, expected);
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.start(minutes);
    for (const int gap : gaps) {
        ++events;
        w.timerEventAfter(std::chrono::milliseconds(gap));
    }
    QCOMPARE(w.remaining(), u"0/0"_s);
    QCOMPARE(heard, expected);
    QVERIFY(allPolite);
}

void TestAnnouncements::journeys_data()
{
    // "start N", "tick N" (timer events a second apart), "F5", "F5 elsewhere" (in another of
    // the program's windows), "key" (Shift), "give up: ok", "give up: cancel", "strip" (the
    // check box clicked), "strip from the menu".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("zero, F5 while the alarm sounds, a key answers")
        << QStringList{u"start 1"_s, u"tick 60"_s, u"F5"_s, u"key"_s, u"F5"_s}
        << QStringList{
               u"0: 1 分の禁煙を始めました"_s,
               u"60: 禁煙時間が終了しました。1 分 我慢できました。今日はじめての達成です。"_s +
                   kHowToStop,
               u"60: "_s + kSounding, u"60: アラームを止めました。"_s, u"60: 残り時間 0 分 0 秒"_s};
    QTest::newRow("two zeros in a row")
        << QStringList{u"start 1"_s, u"tick 60"_s, u"key"_s, u"start 2"_s, u"tick 120"_s, u"key"_s}
        << QStringList{
               u"0: 1 分の禁煙を始めました"_s,
               u"60: 禁煙時間が終了しました。1 分 我慢できました。今日はじめての達成です。"_s +
                   kHowToStop,
               u"60: アラームを止めました。"_s,
               u"60: 2 分の禁煙を始めました"_s,
               u"120: 残り 1 分です"_s,
               u"180: 禁煙時間が終了しました。2 分 我慢できました。"
               u"今日 2 回目、合計 3 分です。"_s +
                   kHowToStop,
               u"180: アラームを止めました。"_s};
    // The new countdown's start is the news: the alarm it answers goes without a word.
    QTest::newRow("a new countdown answers the alarm")
        << QStringList{u"start 1"_s, u"tick 60"_s, u"start 5"_s}
        << QStringList{
               u"0: 1 分の禁煙を始めました"_s,
               u"60: 禁煙時間が終了しました。1 分 我慢できました。今日はじめての達成です。"_s +
                   kHowToStop,
               u"60: 5 分の禁煙を始めました"_s};
    // Given up, nothing is said of the day's tally, which stays as it was.
    QTest::newRow("give up, cancelled then confirmed")
        << QStringList{u"start 3"_s,     u"tick 61"_s, u"give up: cancel"_s,
                       u"give up: ok"_s, u"start 1"_s, u"tick 60"_s}
        << QStringList{u"0: 3 分の禁煙を始めました"_s, u"61: 禁煙を続けます。残り時間 1 分 59 秒"_s,
                       u"61: カウントダウンを強制解除しました。"_s, u"61: 1 分の禁煙を始めました"_s,
                       u"121: 禁煙時間が終了しました。1 分 我慢できました。"
                       u"今日はじめての達成です。"_s +
                           kHowToStop};
    QTest::newRow("F5 in another of the program's windows")
        << QStringList{u"start 30"_s, u"tick 61"_s, u"F5 elsewhere"_s}
        << QStringList{u"0: 30 分の禁煙を始めました"_s, u"61: 残り時間 28 分 59 秒"_s};
    QTest::newRow("the strip and back")
        << QStringList{u"start 3"_s,
                       u"strip"_s,
                       u"F5"_s,
                       u"strip from the menu"_s,
                       u"strip from the menu"_s,
                       u"strip"_s}
        << QStringList{u"0: 3 分の禁煙を始めました"_s,
                       u"0: 時間のみ表示にしました。表示メニューで元に戻せます。"_s,
                       u"0: 残り時間 3 分 0 秒"_s,
                       u"0: すべての表示に戻しました。"_s,
                       u"0: 時間のみ表示にしました。表示メニューで元に戻せます。"_s,
                       u"0: すべての表示に戻しました。"_s};
}

void TestAnnouncements::journeys()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    ScriptedAnswers user;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QWidget other;
    for (const QString& step : std::as_const(steps)) {
        const QStringList words = step.split(u' ');
        if (words[0] == u"start") {
            w.start(words[1]);
        } else if (words[0] == u"tick") {
            for (int i = 0; i < words[1].toInt(); ++i) {
                ++events;
                w.tick();
            }
        } else if (step == u"F5") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        } else if (step == u"F5 elsewhere") {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            QTest::keyClick(&other, Qt::Key_F5);
        } else if (step == u"key") {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        } else if (words[0] == u"give") {
            user.answers.enqueue(step.endsWith(u"ok") ? ui::Answer::Ok : ui::Answer::Cancel);
            w.giveUpButton()->click();
        } else if (step == u"strip") {
            w.timeOnly()->click();
        } else {
            w.timeOnlyMenu()->trigger();
        }
    }
    QCOMPARE(heard, expected);
}

QTEST_MAIN(TestAnnouncements)
#include "test_announcements.moc"
