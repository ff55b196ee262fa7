// SPDX-License-Identifier: MIT
// Always in front and the time-only strip: check boxes, menu marks and layout in step.
#include "support/main_window_fixture.h"
#include "support/scripted_answers.h"
#include "ui/widgets/japanese_ui.h"

#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// The two ways a user can switch a display option; tests take it as a column so that both run
// through the same checks.
enum class Route
{
    CheckBox,
    Menu
};

// Works through the control itself, so its handlers run as they do for a user. Each call flips the
// option, and a second call undoes the first. click() does nothing on a disabled check box, so the
// option must be available by then.
void toggle(MainWindow& w, Route route, const QString& checkBox, const QString& menuItem)
{
    if (route == Route::CheckBox)
        w.check(checkBox)->click();
    else
        w.menu(menuItem)->trigger();
}

bool staysOnTop(MainWindow& w)
{
    // Reads the flags of the native window, which exists only once the window has been created;
    // call this after it has been shown.
    return w.window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// The labels that stay visible in the strip: they sit at y = 0 there and at y = 128 in the full
// layout.
const QStringList kRemainingRow{u"Label3"_s, u"Label4"_s, u"Label5"_s, u"Label6"_s, u"Label8"_s};

void verifyStrip(MainWindow& w)
{
    QCOMPARE(w.clientHeight(), 25);
    for (const QString& name : {u"禁煙マーク"_s, u"喫煙マーク"_s, u"Label9"_s, u"Label10"_s})
        QVERIFY2(!w.shows(name), qPrintable(name));
    for (const QString& name : kRemainingRow)
        QCOMPARE(control<QWidget>(w.window, name)->y(), 0);
    QVERIFY(w.timeOnly()->isChecked());
    QVERIFY(w.timeOnlyMenu()->isChecked());
}

// `shownMark` must be one of the two mark names; the other one is worked out from it and must be
// hidden. The marks are never both visible in the full layout.
void verifyFullLayout(MainWindow& w, const QString& shownMark)
{
    QCOMPARE(w.clientHeight(), 161);
    QVERIFY(w.shows(u"Label9"_s));
    QVERIFY(w.shows(u"Label10"_s));
    for (const QString& name : kRemainingRow)
        QCOMPARE(control<QWidget>(w.window, name)->y(), 128);
    QVERIFY(!w.timeOnly()->isChecked());
    QVERIFY(!w.timeOnlyMenu()->isChecked());
    const QString hiddenMark = shownMark == u"喫煙マーク"_s ? u"禁煙マーク"_s : u"喫煙マーク"_s;
    QVERIFY(w.shows(shownMark));
    QVERIFY(!w.shows(hiddenMark));
}

} // namespace

class TestDisplayOptions : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test and so before any window is built.
    void initTestCase() { ui::installJapaneseUi(*qApp); }
    void alwaysInFront_data();
    void alwaysInFront();
    void timeOnlyWhileRunning_data();
    void timeOnlyWhileRunning();
    void fullLayoutWithNoTimeLeftShowsSmokingMark();
    void reachingZeroInStripRestoresFullLayout();
    void giveUpFromMenuInStrip_data();
    void giveUpFromMenuInStrip();
    void giveUpFromButtonLeavesLayoutAlone();
};

void TestDisplayOptions::alwaysInFront_data()
{
    QTest::addColumn<Route>("route");
    QTest::newRow("check box") << Route::CheckBox;
    QTest::newRow("menu") << Route::Menu;
}

void TestDisplayOptions::alwaysInFront()
{
    QFETCH(Route, route);
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // Changing a window's flags can make the platform recreate or move it, so the geometry is
    // compared after both toggles.
    const QRect before = w.window.geometry();

    toggle(w, route, u"Check1"_s, u"menutuneni"_s);
    QVERIFY(w.alwaysInFront()->isChecked());
    QVERIFY(w.alwaysInFrontMenu()->isChecked());
    QVERIFY(staysOnTop(w));
    QCOMPARE(w.window.geometry(), before);

    toggle(w, route, u"Check1"_s, u"menutuneni"_s);
    QVERIFY(!w.alwaysInFront()->isChecked());
    QVERIFY(!w.alwaysInFrontMenu()->isChecked());
    QVERIFY(!staysOnTop(w));
    QCOMPARE(w.window.geometry(), before);
}

void TestDisplayOptions::timeOnlyWhileRunning_data()
{
    QTest::addColumn<Route>("route");
    QTest::newRow("check box") << Route::CheckBox;
    QTest::newRow("menu") << Route::Menu;
}

void TestDisplayOptions::timeOnlyWhileRunning()
{
    QFETCH(Route, route);
    MainWindow w;
    w.start(u"3"_s);
    w.tick();
    // Only the corner is kept for comparison, since the height changes between the layouts.
    const QPoint corner = w.window.pos();

    toggle(w, route, u"Check2"_s, u"menujikan"_s);
    verifyStrip(w);
    QCOMPARE(w.window.pos(), corner);
    // The countdown must go on in the strip: two ticks from 3/0 give 2/58.
    w.tick();
    QCOMPARE(w.remaining(), u"2/58"_s);

    toggle(w, route, u"Check2"_s, u"menujikan"_s);
    verifyFullLayout(w, u"禁煙マーク"_s);
    QCOMPARE(w.window.pos(), corner);
}

void TestDisplayOptions::fullLayoutWithNoTimeLeftShowsSmokingMark()
{
    // Code may change the box while it is disabled; the rule still runs the handler.
    MainWindow w;
    // setChecked() works on a disabled box where click() would not, and emits toggled but not
    // clicked.
    w.timeOnly()->setChecked(true);
    verifyStrip(w);
    w.timeOnly()->setChecked(false);
    verifyFullLayout(w, u"喫煙マーク"_s);
}

void TestDisplayOptions::reachingZeroInStripRestoresFullLayout()
{
    MainWindow w;
    w.start(u"1"_s);
    w.timeOnlyMenu()->trigger();
    verifyStrip(w);
    // 60 ticks use up the one minute; the last one has to bring back the full layout with nobody
    // touching the option.
    w.tick(60);
    QCOMPARE(w.remaining(), u"0/0"_s);
    verifyFullLayout(w, u"喫煙マーク"_s);
    QVERIFY(!w.timeOnly()->isEnabled());
    QVERIFY(!w.timeOnlyMenu()->isEnabled());
}

void TestDisplayOptions::giveUpFromMenuInStrip_data()
{
    QTest::addColumn<ui::Answer>("answer");
    QTest::newRow("OK returns to the full layout") << ui::Answer::Ok;
    QTest::newRow("Cancel keeps the strip") << ui::Answer::Cancel;
}

void TestDisplayOptions::giveUpFromMenuInStrip()
{
    QFETCH(ui::Answer, answer);
    MainWindow w;
    w.start(u"2"_s);
    w.tick();
    w.timeOnly()->click();
    ScriptedAnswers user;
    // The answer must be waiting before the box opens, which happens in runQueued() below.
    user.answers.enqueue(answer);
    w.giveUpMenu()->trigger();
    // Choosing the item returns before its box opens; the layout waits for the answer.
    QVERIFY(user.shown.isEmpty());
    verifyStrip(w);
    w.runQueued();
    // Comparing the whole list also proves that just one box was shown.
    QCOMPARE(user.texts(), QStringList{u"もう少し我慢できませんか？\r\n本当に断念しますか？"_s});

    if (answer == ui::Answer::Ok) {
        verifyFullLayout(w, u"喫煙マーク"_s);
        QCOMPARE(w.remaining(), u"0/0"_s);
        QVERIFY(!w.timeOnly()->isEnabled());
    } else {
        verifyStrip(w);
        // After Cancel the countdown goes on where it was: one tick before the question and one
        // after make 1/58.
        w.tick();
        QCOMPARE(w.remaining(), u"1/58"_s);
    }
}

void TestDisplayOptions::giveUpFromButtonLeavesLayoutAlone()
{
    MainWindow w;
    w.start(u"2"_s);
    ScriptedAnswers user;
    // One answer for each of the two times the countdown is given up below.
    user.answers << ui::Answer::Ok << ui::Answer::Ok;
    w.giveUpMenu()->trigger(); // full layout: the menu route re-shows the marks
    w.runQueued();
    verifyFullLayout(w, u"喫煙マーク"_s);

    w.start(u"2"_s);
    w.timeOnly()->click();
    // Unlike the menu item, the button needs no runQueued(): its effects are checked straight
    // after the click.
    w.giveUpButton()->click();
    // The button gives up without touching the strip; only the menu route restores it.
    QCOMPARE(w.clientHeight(), 25);
    QVERIFY(w.timeOnly()->isChecked());
    QVERIFY(!w.timeOnly()->isEnabled());
    // The mark is visible although the strip's height remains, so verifyStrip(), which wants both
    // marks hidden, does not apply here.
    QVERIFY(w.shows(u"喫煙マーク"_s));
}

// Widgets need a QApplication, which this macro creates; initTestCase() relies on it through qApp.
QTEST_MAIN(TestDisplayOptions)
#include "test_display_options.moc"
