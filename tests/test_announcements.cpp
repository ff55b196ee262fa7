// SPDX-License-Identifier: MIT
// What the main window asks screen readers to say on its own, with no control changing: the
// start of a countdown, ten, five and one minute left, and zero. Heard through an update
// handler that takes Qt's accessibility events in place of the platform's; it runs in a
// desktop session, since the offscreen platform has no accessibility layer to switch on.
#include "support/main_window_fixture.h"
#include "ui/japanese_ui.h"

#include <QTest>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessible>
#include <QAccessibleAnnouncementEvent>
#endif

using namespace Qt::StringLiterals;

namespace {

// "N: text": the announcement and how many timer events had come before it.
QStringList heard;
int events = 0;
bool allPolite = true;

} // namespace

class TestAnnouncements : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void countdownAnnouncements_data();
    void countdownAnnouncements();
};

void TestAnnouncements::initTestCase()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    ui::installJapaneseUi(*qApp);
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() != QAccessible::Announcement)
            return;
        const auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
        heard.append(QString::number(events) + u": "_s + announcement->message());
        allPolite =
            allPolite && announcement->politeness() == QAccessible::AnnouncementPoliteness::Polite;
    });
    // Switched on once the program has reached the session's accessibility bus.
    QTRY_VERIFY(QAccessible::isActive());
#else
    QSKIP("Qt " QT_VERSION_STR " has no accessible announcements; they come with Qt 6.8");
#endif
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
                       u"660: 禁煙時間が終了しました。"_s};
    // The start already says how long: ten minutes left is not said again a second later.
    QTest::newRow("ten minutes") << u"10"_s << QList<int>(600, 1000)
                                 << QStringList{u"0: 10 分の禁煙を始めました"_s,
                                                u"300: 残り 5 分です"_s, u"540: 残り 1 分です"_s,
                                                u"600: 禁煙時間が終了しました。"_s};
    // Asleep from 11:59 left to 3:59: only the mark still true is said.
    QTest::newRow("a stall past two marks")
        << u"12"_s << QList<int>{1000, 480'000} + QList<int>(239, 1000)
        << QStringList{u"0: 12 分の禁煙を始めました"_s, u"2: 残り 5 分です"_s,
                       u"181: 残り 1 分です"_s, u"241: 禁煙時間が終了しました。"_s};
    QTest::newRow("a stall past one minute and zero")
        << u"2"_s << QList<int>{1000, 200'000, 1000}
        << QStringList{u"0: 2 分の禁煙を始めました"_s, u"2: 禁煙時間が終了しました。"_s};
}

void TestAnnouncements::countdownAnnouncements()
{
    QFETCH(QString, minutes);
    QFETCH(QList<int>, gaps);
    QFETCH(QStringList, expected);
    MainWindow w;
    w.start(minutes);
    for (const int gap : gaps) {
        ++events;
        w.timerEventAfter(std::chrono::milliseconds(gap));
    }
    QCOMPARE(w.remaining(), u"0/0"_s);
    QCOMPARE(heard, expected);
    QVERIFY(allPolite);
}

QTEST_MAIN(TestAnnouncements)
#include "test_announcements.moc"
