// SPDX-License-Identifier: MIT
#include "support/main_window_fixture.h"
#include "support/scripted_answers.h"
#include "ui/widgets/japanese_ui.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void startupLook();
    void startRejects_data();
    void startRejects();
    void startAccepts_data();
    void startAccepts();
    void startFromMenuRunsTheSameStart();
    void startPassesTheFocusOnPastTheGiveUpButton();
    void oneMinuteRunsDownToZero();
    void minuteRollsOver();
    void stallsCountInRealTime();
    void giveUp_data();
    void giveUp();
    void keyFilter_data();
    void keyFilter();
    void scrollBarWritesMinutes();
    void scrollBarTakesTheKeyboard();
    void exitAsksFirst_data();
    void exitAsksFirst();
    void clockShowsTimeOfDay();
    void alarmAtZeroUntilAnswered_data();
    void alarmAtZeroUntilAnswered();
    void giveUpQuestionClosesAtZero();
    void giveUpAnsweredAfterAnotherStart();
    void screenReaderIsTold();
    void menusOpenFromTheKeyboard_data();
    void menusOpenFromTheKeyboard();
    void returnInTheBoxStarts_data();
    void returnInTheBoxStarts();
    void alarmDescribedWhereTheFocusIs();
    void timeLeftKeyInEveryWindow();
    void stripKeepsTheFocusOnWhatShows();
    void dayTallyOnTheTimeLeftDisplay();
    void scrollBarReadsAsTheMinutesItSets_data();
    void scrollBarReadsAsTheMinutesItSets();
    void valuesReadAsShown();
};

void TestForm1::initTestCase()
{
    ui::installJapaneseUi(*qApp);
}

void TestForm1::startupLook()
{
    MainWindow w;
    QCOMPARE(w.window.windowTitle(), u"SORAVEL"_s);
    QCOMPARE(w.window.centralWidget()->size(), QSize(352, 161));
    QVERIFY(w.shows(u"喫煙マーク"_s));
    QVERIFY(w.hasLook(Look::Idle));
    QCOMPARE(w.remaining(), u"0/0"_s);
    // The smoking mark lies above the no-smoking mark until the first countdown.
    QWidget* smoking = control<QWidget>(w.window, u"喫煙マーク"_s);
    QCOMPARE(smoking->parentWidget()->childAt(smoking->geometry().center()), smoking);
}

void TestForm1::startRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("zero") << u"0"_s;
    QTest::newRow("scroll bar at the top") << u" 0"_s;
    QTest::newRow("one too many") << u"1000"_s;
    QTest::newRow("letters, pasted") << u"abc"_s;
    QTest::newRow("negative, pasted") << u"-3"_s;
    QTest::newRow("blanks") << u"  "_s;
}

void TestForm1::startRejects()
{
    QFETCH(QString, text);
    MainWindow w;
    ScriptedAnswers user;
    user.answers.enqueue(ui::Answer::Ok);
    w.start(text);

    QCOMPARE(user.shown.size(), 1);
    QCOMPARE(user.shown[0].text, u"１～999分の禁煙時間を指定してください"_s);
    QCOMPARE(user.shown[0].title, u"禁煙時間の入力"_s);
    QCOMPARE(user.shown[0].buttons, ui::Buttons::Ok);
    QCOMPARE(user.shown[0].icon, ui::Icon::None);
    QCOMPARE(w.minutes()->text(), QString());
    QVERIFY(w.startButton()->isEnabled());
    w.tick();
    QCOMPARE(w.remaining(), u"0/0"_s);
}

void TestForm1::startAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstTick");
    QTest::newRow("five, from the scroll bar") << u" 5"_s << u"4/59"_s;
    QTest::newRow("most") << u"999"_s << u"998/59"_s;
    QTest::newRow("fraction rounds to even") << u"2.5"_s << u"1/59"_s;
    QTest::newRow("fraction rounds up") << u"1.5"_s << u"1/59"_s;
    QTest::newRow("full-width digits, pasted") << u"１０"_s << u"9/59"_s;
}

void TestForm1::startAccepts()
{
    QFETCH(QString, text);
    QFETCH(QString, firstTick);
    MainWindow w;
    ScriptedAnswers user;
    w.start(text);

    QVERIFY(user.shown.isEmpty());
    QVERIFY(w.shows(u"禁煙マーク"_s));
    QVERIFY(!w.shows(u"喫煙マーク"_s));
    QVERIFY(w.hasLook(Look::Running));
    // The labels wait for the next tick of the timer.
    QCOMPARE(w.remaining(), u"0/0"_s);
    w.tick();
    QCOMPARE(w.remaining(), firstTick);
}

void TestForm1::startFromMenuRunsTheSameStart()
{
    MainWindow w;
    w.minutes()->setText(u"3"_s);
    w.startMenu()->trigger();
    w.runQueued();
    w.tick();
    QCOMPARE(w.remaining(), u"2/59"_s);
    QVERIFY(!w.startMenu()->isEnabled());
}

void TestForm1::startPassesTheFocusOnPastTheGiveUpButton()
{
    // Start disables its own button before it enables 強制解除, so the focus leaving the
    // start button skips the give-up button, still disabled, and lands on the next check box.
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.startButton()->setFocus();
    w.start(u"5"_s);
    QCOMPARE(QApplication::focusWidget(), w.alwaysInFront());
}

void TestForm1::oneMinuteRunsDownToZero()
{
    MainWindow w;
    w.start(u"1"_s);
    for (int second = 59; second >= 1; --second) {
        w.tick();
        QCOMPARE(w.remaining(), u"0/"_s + QString::number(second));
        QVERIFY(!w.startButton()->isEnabled());
    }
    w.tick();
    QCOMPARE(w.remaining(), u"0/0"_s);
    QVERIFY(w.shows(u"喫煙マーク"_s));
    QVERIFY(!w.shows(u"禁煙マーク"_s));
    QVERIFY(w.hasLook(Look::Idle));
    // Ended: further ticks only move the clock.
    w.tick(3);
    QCOMPARE(w.remaining(), u"0/0"_s);
}

void TestForm1::minuteRollsOver()
{
    MainWindow w;
    w.start(u"4"_s);
    w.tick(60);
    QCOMPARE(w.remaining(), u"3/0"_s);
    w.tick();
    QCOMPARE(w.remaining(), u"2/59"_s);
}

void TestForm1::stallsCountInRealTime()
{
    using namespace std::chrono_literals;
    MainWindow w;
    w.start(u"1"_s);
    w.tick(20);
    QCOMPARE(w.remaining(), u"0/40"_s);
    // Stopped for ten seconds: the next event counts them all.
    w.timerEventAfter(10s);
    QCOMPARE(w.remaining(), u"0/30"_s);
    w.tick();
    QCOMPARE(w.remaining(), u"0/29"_s);
    // Asleep past zero: the countdown ends at 0:00, and ends once.
    w.timerEventAfter(5min);
    QCOMPARE(w.remaining(), u"0/0"_s);
    QVERIFY(w.shows(u"喫煙マーク"_s));
    QVERIFY(w.hasLook(Look::Idle));
    w.timerEventAfter(1h);
    QCOMPARE(w.remaining(), u"0/0"_s);
    QVERIFY(w.startButton()->isEnabled());
}

void TestForm1::giveUp_data()
{
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<QString>("remainingAfter");
    QTest::addColumn<bool>("running");
    QTest::newRow("OK gives up") << ui::Answer::Ok << u"0/0"_s << false;
    QTest::newRow("Cancel holds out") << ui::Answer::Cancel << u"4/57"_s << true;
}

void TestForm1::giveUp()
{
    QFETCH(ui::Answer, answer);
    QFETCH(QString, remainingAfter);
    QFETCH(bool, running);
    MainWindow w;
    w.start(u"5"_s);
    w.tick(2);
    ScriptedAnswers user;
    user.answers.enqueue(answer);
    w.giveUpButton()->click();

    QCOMPARE(user.shown.size(), 1);
    QCOMPARE(user.shown[0].text, u"もう少し我慢できませんか？\r\n本当に断念しますか？"_s);
    QCOMPARE(user.shown[0].title, u"禁断症状？？？"_s);
    QCOMPARE(user.shown[0].buttons, ui::Buttons::OkCancel);
    QCOMPARE(user.shown[0].icon, ui::Icon::Warning);
    QCOMPARE(w.remaining(), running ? u"4/58"_s : u"0/0"_s);
    QCOMPARE(w.shows(u"禁煙マーク"_s), running);
    QCOMPARE(w.shows(u"喫煙マーク"_s), !running);
    QVERIFY(w.hasLook(running ? Look::Running : Look::Idle));
    w.tick();
    QCOMPARE(w.remaining(), remainingAfter);
}

void TestForm1::keyFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits") << u"0129"_s << u"0129"_s;
    QTest::newRow("letter") << u"a"_s << QString();
    QTest::newRow("minus sign") << u"-"_s << QString();
    QTest::newRow("decimal point") << u"."_s << QString();
    QTest::newRow("blank") << u" "_s << QString();
    QTest::newRow("full-width digit") << u"５"_s << QString();
    QTest::newRow("colon, just above nine") << u":"_s << QString();
    QTest::newRow("slash, just below zero") << u"/"_s << QString();
    QTest::newRow("digits around a letter") << u"1x2"_s << u"12"_s;
}

void TestForm1::keyFilter()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    MainWindow w;
    QLineEdit* box = w.minutes();
    box->setFocus();
    typeCharacters(box, typed);
    QCOMPARE(box->text(), expected);
}

void TestForm1::scrollBarWritesMinutes()
{
    MainWindow w;
    ScriptedAnswers user;
    user.answers.enqueue(ui::Answer::Ok);
    auto* scroll = control<QScrollBar>(w.window, u"VScroll1"_s);
    QCOMPARE(scroll->minimum(), 0);
    QCOMPARE(scroll->maximum(), 999);
    for (int step = 0; step < 5; ++step)
        scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(w.minutes()->text(), u" 5"_s);
    scroll->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(w.minutes()->text(), u" 0"_s);
    w.startButton()->click();
    QCOMPARE(user.shown.size(), 1);

    // Backspace and Enter still reach the box; typing does not move the scroll bar.
    scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(w.minutes()->text(), u" 1"_s);
    w.minutes()->setFocus();
    w.minutes()->end(false);
    QTest::keyClick(w.minutes(), Qt::Key_Backspace);
    QTest::keyClicks(w.minutes(), u"7"_s);
    QCOMPARE(w.minutes()->text(), u" 7"_s);
    QCOMPARE(scroll->value(), 1);
    QTest::keyClick(w.minutes(), Qt::Key_Return);
    QCOMPARE(user.shown.size(), 1);
}

void TestForm1::scrollBarTakesTheKeyboard()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* scroll = control<QScrollBar>(w.window, u"VScroll1"_s);
    // Last in the tab order: after Check1 while Check2 is disabled, after Check2 while a
    // countdown runs, and Tab goes round from it to the minutes box.
    w.alwaysInFront()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), scroll);
    QTest::keyClick(scroll, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.minutes());

    // Down steps towards the bottom arrow, as the value grows; each step writes the box.
    scroll->setFocus();
    QTest::keyClick(scroll, Qt::Key_Down);
    QTest::keyClick(scroll, Qt::Key_Down);
    QTest::keyClick(scroll, Qt::Key_Down);
    QCOMPARE(w.minutes()->text(), u" 3"_s);
    QTest::keyClick(scroll, Qt::Key_Up);
    QCOMPARE(w.minutes()->text(), u" 2"_s);
    QTest::keyClick(scroll, Qt::Key_End);
    QCOMPARE(w.minutes()->text(), u" 999"_s);
    QTest::keyClick(scroll, Qt::Key_Home);
    QCOMPARE(w.minutes()->text(), u" 0"_s);

    w.start(u"3"_s);
    w.timeOnly()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), scroll);
}

void TestForm1::exitAsksFirst_data()
{
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("OK exits") << ui::Answer::Ok << true;
    QTest::newRow("Cancel stays") << ui::Answer::Cancel << false;
}

void TestForm1::exitAsksFirst()
{
    QFETCH(ui::Answer, answer);
    QFETCH(bool, closed);
    MainWindow w;
    w.start(u"2"_s);
    ScriptedAnswers user;
    user.answers.enqueue(answer);
    w.exitMenu()->trigger();
    // Choosing the item returns before its box opens.
    QVERIFY(user.shown.isEmpty());
    w.runQueued();
    QCOMPARE(user.shown.size(), 1);
    QCOMPARE(user.shown[0].text, u"\u3000\u3000\u3000終了してよろしいですか？"_s);
    QCOMPARE(user.shown[0].title, u"確認"_s);
    QCOMPARE(user.shown[0].buttons, ui::Buttons::OkCancel);
    QCOMPARE(user.shown[0].icon, ui::Icon::None);
    QCOMPARE(w.window.isVisible(), !closed);
    if (!closed) {
        w.tick();
        QCOMPARE(w.remaining(), u"1/59"_s);
    }
}

void TestForm1::clockShowsTimeOfDay()
{
    MainWindow w;
    const QRegularExpression shape(u"^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"_s);
    QVERIFY(shape.match(w.label(u"Label1"_s)).hasMatch());
    const QTime before = QTime::currentTime();
    w.tick();
    const QTime shown = QTime::fromString(w.label(u"Label1"_s), u"hh:mm:ss"_s);
    QVERIFY(qAbs(shown.secsTo(before)) <= 1 || qAbs(shown.secsTo(before)) >= 86399);
    // The whole time fits inside the label in the font actually used.
    auto* clock = control<QLabel>(w.window, u"Label1"_s);
    QVERIFY(clock->fontMetrics().horizontalAdvance(clock->text()) <= clock->width());
    QVERIFY(clock->geometry().right() < 352);
}

void TestForm1::alarmAtZeroUntilAnswered_data()
{
    // What happens to the window while the alarm is raised; whether it answers.
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("answers");
    QTest::newRow("key press in the window") << u"key"_s << true;
    QTest::newRow("mouse press in the window") << u"mouse"_s << true;
    QTest::newRow("key press in another of the program's windows") << u"other window"_s << true;
    QTest::newRow("a new countdown") << u"start"_s << true;
    QTest::newRow("the window activated") << u"activate"_s << false;
    QTest::newRow("the focus moved by the window manager") << u"focus"_s << false;
}

void TestForm1::alarmAtZeroUntilAnswered()
{
    QFETCH(QString, what);
    QFETCH(bool, answers);
    const QString timeUp =
        u"禁煙時間が終了しました。1 分 我慢できました。今日はじめての達成です。"_s;
    const QString idle = u"F5 キーで残り時間を読み上げます。"_s;
    MainWindow w;
    QSignalSpy raised(&w.window, &Form1::alarmRaised);
    QSignalSpy answered(&w.window, &Form1::alarmAnswered);
    w.start(u"1"_s);
    w.tick(59);
    QCOMPARE(raised.count(), 0);
    w.tick();
    QCOMPARE(raised.count(), 1);
    QCOMPARE(w.remaining(), u"0/0"_s);
    QCOMPARE(w.window.accessibleDescription(), timeUp);
    // The window's own activation at zero is no answer.
    QCoreApplication::processEvents();
    QCOMPARE(answered.count(), 0);

    QWidget other;
    QWidget* label = control<QWidget>(w.window, u"Label9"_s);
    if (what == u"key") {
        QTest::keyClick(&w.window, Qt::Key_Shift);
    } else if (what == u"mouse") {
        QTest::mouseClick(label, Qt::LeftButton);
    } else if (what == u"other window") {
        other.show();
        QTest::keyClick(&other, Qt::Key_A);
    } else if (what == u"start") {
        w.start(u"1"_s);
        QVERIFY(!w.startButton()->isEnabled());
    } else if (what == u"activate") {
        w.window.activateWindow();
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&w.window, &activate);
    } else {
        QFocusEvent focus(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(w.minutes(), &focus);
    }
    QCoreApplication::processEvents();
    QCOMPARE(answered.count(), answers ? 1 : 0);
    QCOMPARE(w.window.accessibleDescription(), answers ? idle : timeUp);
    // Answered once, however much more the user does.
    QTest::keyClick(&w.window, Qt::Key_Shift);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(answered.count(), 1);
    QCOMPARE(raised.count(), 1);
}

// The real box, which the timer's events reach while it waits for the user.
void TestForm1::giveUpQuestionClosesAtZero()
{
    MainWindow w;
    w.start(u"1"_s);
    w.tick(59);
    ui::setMessageResponder({});
    QString asked;
    bool closedByZero = false;
    QTimer zeroWhileAsked;
    zeroWhileAsked.setSingleShot(true);
    connect(&zeroWhileAsked, &QTimer::timeout, &w.window, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = box->text();
        w.tick();
        closedByZero = !box->isVisible();
    });
    zeroWhileAsked.start(0);
    // Should the box stay, it is closed for the test to go on, and the test fails.
    QTimer stillThere;
    stillThere.setSingleShot(true);
    connect(&stillThere, &QTimer::timeout, &w.window, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
    });
    stillThere.start(3000);
    w.giveUpButton()->click();
    ui::setMessageResponder(failUnscriptedBox);

    QCOMPARE(asked, u"もう少し我慢できませんか？\n本当に断念しますか？"_s);
    QVERIFY(closedByZero);
    QCOMPARE(w.remaining(), u"0/0"_s);
    QVERIFY(w.hasLook(Look::Idle));
    QCOMPARE(w.window.accessibleDescription(),
             u"禁煙時間が終了しました。1 分 我慢できました。今日はじめての達成です。"_s);
}

// Zero came while the question waited, and the notification's もう一度 started the same
// minutes again: the OK given after all that was meant for the countdown that is over.
void TestForm1::giveUpAnsweredAfterAnotherStart()
{
    MainWindow w;
    w.start(u"1"_s);
    w.tick(59);
    QSignalSpy answered(&w.window, &Form1::alarmAnswered);
    ui::setMessageResponder([&](const ui::MessageRequest&) {
        w.tick();
        emit w.window.findChild<ui::TimeUpAlarm*>()->againRequested();
        return ui::Answer::Ok;
    });
    w.giveUpButton()->click();
    ui::setMessageResponder(failUnscriptedBox);

    QVERIFY(w.hasLook(Look::Running));
    QCOMPARE(answered.count(), 1);
    w.tick();
    QCOMPARE(w.remaining(), u"0/59"_s);
}

void TestForm1::screenReaderIsTold()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QCOMPARE(toldNow(w.window), QString());
    w.start(u"30"_s);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 and later announce all of this instead (test_announcements hears it).
    QCOMPARE(toldNow(w.window), u"30 分の禁煙を始めました"_s);
    // F5, wherever the focus is: before the first tick the time left is the whole time.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(toldNow(w.window), u"残り時間 30 分 0 秒"_s);
    w.tick(61);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(toldNow(w.window), u"残り時間 28 分 59 秒"_s);
    // The time-only strip answers the same key.
    w.timeOnly()->setChecked(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(toldNow(w.window), u"残り時間 28 分 59 秒"_s);
#endif
}

void TestForm1::menusOpenFromTheKeyboard_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("opens");
    // A key code alone is pressed and released; Alt around another key holds it down.
    QTest::newRow("F10") << QList<int>{Qt::Key_F10} << true;
    QTest::newRow("Alt alone") << QList<int>{Qt::Key_Alt} << true;
    QTest::newRow("Alt with a letter") << QList<int>{Qt::Key_Alt, Qt::Key_F} << false;
    QTest::newRow("Shift+F10") << QList<int>{Qt::Key_Shift, Qt::Key_F10} << false;
}

void TestForm1::menusOpenFromTheKeyboard()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, opens);
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* menu = w.window.findChild<QMenu*>(u"menufile"_s);
    for (int pass = 0; pass < 3; ++pass) {
        QWidget* focus = QApplication::focusWidget();
        if (keys.size() == 1) {
            QTest::keyClick(focus, Qt::Key(keys[0]));
        } else {
            const Qt::KeyboardModifier held =
                keys[0] == Qt::Key_Alt ? Qt::AltModifier : Qt::ShiftModifier;
            QTest::keyPress(focus, Qt::Key(keys[0]));
            QTest::keyClick(focus, Qt::Key(keys[1]), held);
            QTest::keyRelease(focus, Qt::Key(keys[0]), held);
        }
        QCOMPARE(menu->isVisible(), opens);
        if (!opens)
            continue;
        // Every time, on the first item that can be chosen, with the keyboard in the bar.
        QCOMPARE(menu->activeAction(), w.startMenu());
        QCOMPARE(QApplication::focusWidget(), w.window.menuBar());
        // The next menu opens on its first item, and no control of the window has the focus
        // on the way, which a screen reader would present in place of the item.
        QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
        QTest::keyClick(menu, Qt::Key_Right);
        auto* view = w.window.findChild<QMenu*>(u"menuhyouji"_s);
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->activeAction(), w.alwaysInFrontMenu());
        for (const QList<QVariant>& move : std::as_const(focusMoves))
            QCOMPARE(move.at(1).value<QWidget*>(), w.window.menuBar());
        // Closed, the menus give the focus back where it was.
        QTest::keyClick(view, Qt::Key_Escape);
        QTest::keyClick(w.window.menuBar(), Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(QApplication::focusWidget(), focus);
    }
}

void TestForm1::returnInTheBoxStarts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("starts");
    QTest::newRow("three minutes") << u"3"_s << true;
    QTest::newRow("empty, the start's message") << QString() << false;
}

void TestForm1::returnInTheBoxStarts()
{
    QFETCH(QString, text);
    QFETCH(bool, starts);
    ScriptedAnswers user;
    user.answerEveryBox(ui::Answer::Ok);
    MainWindow w;
    w.minutes()->setText(text);
    w.minutes()->setFocus();
    QTest::keyClick(w.minutes(), Qt::Key_Return);
    QVERIFY(w.hasLook(starts ? Look::Running : Look::Idle));
    QCOMPARE(user.texts(),
             starts ? QStringList() : QStringList{u"１～999分の禁煙時間を指定してください"_s});
    // Nothing else: the button is still no default, and Return does not reach it.
    QVERIFY(!w.startButton()->isDefault());
}

void TestForm1::alarmDescribedWhereTheFocusIs()
{
    const QString sounding =
        u"禁煙時間が終了し、アラームが鳴っています。何かキーを押すとアラームが止まります。"_s;
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.start(u"1"_s);
    w.tick(60);
    // Where-am-I reads the focused control's description: the alarm is in front of its own,
    // and follows the focus.
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused && !focused->isWindow());
    QCOMPARE(focused->accessibleDescription(), sounding);
    QWidget* next =
        focused == w.alwaysInFront() ? static_cast<QWidget*>(w.minutes()) : w.alwaysInFront();
    next->setFocus();
    QCOMPARE(next->accessibleDescription(), sounding);
    QCOMPARE(focused->accessibleDescription(), QString());
    // Answered, the control has its own description back.
    QTest::keyClick(next, Qt::Key_Shift);
    QCOMPARE(next->accessibleDescription(), QString());
}

void TestForm1::timeLeftKeyInEveryWindow()
{
    MainWindow w;
    w.start(u"30"_s);
    w.tick(61);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Said in the window where the key was pressed, of the main window's countdown (with Qt
    // 6.8, announced from there: test_announcements hears it).
    QTest::keyClick(&other, Qt::Key_F5);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QCOMPARE(toldNow(other), u"残り時間 28 分 59 秒"_s);
#endif
    // The key and what it does are told to whoever asks about the window or its time left.
    QVERIFY(w.window.accessibleDescription().contains(u"F5"_s));
    QVERIFY(control<QLabel>(w.window, u"Label3"_s)->accessibleDescription().contains(u"F5"_s));
}

void TestForm1::stripKeepsTheFocusOnWhatShows()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.start(u"30"_s);
    w.timeOnly()->setFocus();
    QTest::keyClick(w.timeOnly(), Qt::Key_Space);
    QVERIFY(w.timeOnly()->isChecked());
    // Nothing that the strip cuts off keeps the focus or takes it from Tab: the window
    // itself holds it.
    QCOMPARE(QApplication::focusWidget(), &w.window);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &w.window);
    }
    // Back in the full window the controls take their places in the Tab order again, the
    // focus on the first that can take it.
    w.timeOnlyMenu()->trigger();
    QVERIFY(!w.timeOnly()->isChecked());
    QCOMPARE(QApplication::focusWidget(), w.giveUpButton());
    QTest::keyClick(w.giveUpButton(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.alwaysInFront());
}

void TestForm1::dayTallyOnTheTimeLeftDisplay()
{
    ScriptedAnswers user;
    MainWindow w;
    auto* timeLeft = control<QLabel>(w.window, u"Label3"_s);
    const QString key = u"F5 キーで残り時間を読み上げます。"_s;
    QCOMPARE(timeLeft->toolTip(), QString());
    QCOMPARE(timeLeft->accessibleDescription(), key);
    w.start(u"1"_s);
    w.tick(60);
    QCOMPARE(timeLeft->toolTip(), u"今日は 1 回、合計 1 分 我慢できました。"_s);
    QCOMPARE(timeLeft->accessibleDescription(),
             u"今日は 1 回、合計 1 分 我慢できました。\n"_s + key);
    // While a countdown runs the display has only the time; a give-up leaves the tally.
    w.start(u"5"_s);
    QCOMPARE(timeLeft->toolTip(), QString());
    user.answers.enqueue(ui::Answer::Ok);
    w.giveUpButton()->click();
    QCOMPARE(timeLeft->toolTip(), u"今日は 1 回、合計 1 分 我慢できました。"_s);
    w.start(u"2"_s);
    w.tick(120);
    QCOMPARE(timeLeft->toolTip(), u"今日は 2 回、合計 3 分 我慢できました。"_s);
    // A new day begins with nothing, at the next timer event.
    w.wallNow = w.wallNow.addDays(1);
    w.tick();
    QCOMPARE(timeLeft->toolTip(), QString());
    QCOMPARE(timeLeft->accessibleDescription(), key);
}

void TestForm1::scrollBarReadsAsTheMinutesItSets_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("heard");
    QTest::newRow("at the top") << QString() << 0 << u"0 分"_s;
    QTest::newRow("typed into the box") << u"3"_s << 0 << u"3 分"_s;
    QTest::newRow("stepped") << QString() << 2 << u"2 分"_s;
    QTest::newRow("typed, then stepped") << u"30"_s << 1 << u"1 分"_s;
}

void TestForm1::scrollBarReadsAsTheMinutesItSets()
{
    QFETCH(QString, typed);
    QFETCH(int, steps);
    QFETCH(QString, heard);
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    auto* scroll = control<QScrollBar>(w.window, u"VScroll1"_s);
    typeCharacters(w.minutes(), typed);
    scroll->setFocus();
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(scroll, Qt::Key_Down);
    QAccessibleInterface* stepper = QAccessible::queryAccessibleInterface(scroll);
    QCOMPARE(stepper->role(), QAccessible::SpinBox);
    QCOMPARE(stepper->text(QAccessible::Name), u"禁煙時間"_s);
    QAccessibleTextInterface* text = stepper->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), heard);
    QCOMPARE(stepper->valueInterface()->currentValue().toInt(), heard.split(u' ')[0].toInt());
    // The scroll bar itself still writes only one way.
    QCOMPARE(scroll->value(), steps);
}

// A value reaches a screen reader under its caption and unit, and reads as it shows when
// the window is reviewed label by label beside that caption and unit.
void TestForm1::valuesReadAsShown()
{
    MainWindow w;
    w.start(u"3"_s);
    w.tick();
    QAccessibleInterface* minutes =
        QAccessible::queryAccessibleInterface(control<QLabel>(w.window, u"Label3"_s));
    QCOMPARE(minutes->text(QAccessible::Name), u"残り時間 2 分"_s);
    QAccessibleTextInterface* shown = minutes->textInterface();
    QVERIFY(shown);
    QCOMPARE(shown->text(0, shown->characterCount()), u"2"_s);
}

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
