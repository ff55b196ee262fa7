// SPDX-License-Identifier: MIT
// The cost simulator's window, its one instance per run and the values that outlive it.
#include "app/application.h"
#include "cost_simulator/cost_simulator.h"
#include "cost_simulator/form3.h"
#include "support/cost_window_fixture.h"
#include "support/main_window_fixture.h"
#include "support/scripted_answers.h"
#include "ui/widgets/japanese_ui.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLocale>
#include <QRadioButton>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Text3 and Text4 are in this list with the input boxes, though only the calculations write to
// them, so the blank-window check also catches a result left over from an earlier window.
const QStringList kBoxes{u"Text1"_s, u"Text2"_s, u"Text3"_s, u"Text4"_s,
                         u"Text7"_s, u"Text8"_s, u"Text9"_s};

QLineEdit* box(QWidget* w, const QString& name)
{
    return control<QLineEdit>(*w, name);
}

QRadioButton* option(QWidget* w, int number)
{
    return control<QRadioButton>(*w, u"Option"_s + QString::number(number));
}

// Checks a blank window: seven empty boxes and none of the sixteen options selected. QVERIFY2 by
// default returns from this helper only, so after a failure here the calling test still runs its
// next lines, although it is already recorded as failed.
void verifyDesignState(QWidget* w)
{
    for (const QString& name : kBoxes)
        QVERIFY2(box(w, name)->text().isEmpty(), qPrintable(name));
    for (int i = 1; i <= 16; ++i)
        QVERIFY2(!option(w, i)->isChecked(), qPrintable(QString::number(i)));
}

} // namespace

// Qt Test calls the private slots in the order declared and runs a slot once per row when a slot
// of the same name with _data exists, so the two names must stay in step. Every test makes its own
// CostSimulator or Application. The calculator's values live there and not in the window, so no
// price or period chosen in one test reaches the next.
class TestCostSimulator : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before all the tests and acts on the application object, so the Japanese setup
    // holds for the whole run.
    void initTestCase() { ui::installJapaneseUi(*qApp); }
    // Runs after each test and after each data row, once the test's own locals are destroyed. A
    // window whose deletion is still pending would otherwise be left for a later test that looks
    // through the open windows.
    void cleanup() { flushDeletes(); }
    void opensInDesignState();
    void tabOrder();
    void keyFilterPerBox_data();
    void keyFilterPerBox();
    void groupsAreIndependent();
    void calculatesIntoResultBoxes();
    void resultPastedBackReadsTheSame();
    void daysAsWritten_data();
    void daysAsWritten();
    void enterCalculatesNothing();
    void resultBoxesAreReadOnlyAndBlue();
    void menuTwiceGivesOneWindow();
    void reopeningEmptiesBoxesButKeepsValues();
    void outlivesTheMainWindow();
    void focusGoesWhereTheInputIsMissing_data();
    void focusGoesWhereTheInputIsMissing();
    void groupNamedOnEntering();
};

// QApplication::focusWidget() is null until a window of the application is active, so the wait has
// to come before the focus check.
void TestCostSimulator::opensInDesignState()
{
    CostSimulator simulator;
    Form3* w = simulator.show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->windowTitle(), u"たばこ代ｼﾐｭﾚｰｼｮﾝ"_s);
    QCOMPARE(w->size(), QSize(495, 340));
    QCOMPARE(QApplication::focusWidget(), box(w, u"Text8"_s));
    verifyDesignState(w);
}

void TestCostSimulator::tabOrder()
{
    CostSimulator simulator;
    Form3* w = simulator.show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QStringList visited;
    // There are nine stops, and the tenth pass records Text8 again, which proves that Tab wraps
    // round. The name is noted before each key press, so the list starts with the box focused on
    // opening. Text3 and Text4 must not turn up in it.
    for (int i = 0; i < 10; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Each option group is one stop, entered at its top button while none is selected.
    QCOMPARE(visited,
             (QStringList{u"Text8"_s, u"Text7"_s, u"Command1"_s, u"Text1"_s, u"Option1"_s,
                          u"Option9"_s, u"Text9"_s, u"Command2"_s, u"Text2"_s, u"Text8"_s}));
    // And at its selected one once there is one; the arrow keys move the selection.
    w->findChild<QRadioButton*>(u"Option3"_s)->click();
    // Text1 is the stop just before the price group, so a single Tab from here enters the group.
    w->findChild<QLineEdit*>(u"Text1"_s)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Option3"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->objectName(), u"Option4"_s);
    QVERIFY(w->findChild<QRadioButton*>(u"Option4"_s)->isChecked());
}

// The filter differs by box. Refused characters are dropped one at a time while the others stay,
// so "5a0" becomes 50 and "2.5" in the count becomes 25. Text2 and Text9 keep what the other boxes
// turn away, such as a letter or a minus.
void TestCostSimulator::keyFilterPerBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("target takes digits") << u"Text1"_s << u"500"_s << u"500"_s;
    QTest::newRow("target refuses a letter") << u"Text1"_s << u"5a0"_s << u"50"_s;
    QTest::newRow("pack price refuses a minus") << u"Text7"_s << u"-3"_s << u"3"_s;
    QTest::newRow("count refuses a point") << u"Text8"_s << u"2.5"_s << u"25"_s;
    QTest::newRow("count refuses full-width") << u"Text8"_s << u"２０"_s << QString();
    QTest::newRow("per day takes anything") << u"Text2"_s << u"1.5a"_s << u"1.5a"_s;
    QTest::newRow("days take a minus") << u"Text9"_s << u"-3"_s << u"-3"_s;
    QTest::newRow("days take full-width") << u"Text9"_s << u"３０"_s << u"３０"_s;
}

// The characters have to arrive as key presses, because setText() would put the string into the
// box without any key event for the filter to see.
void TestCostSimulator::keyFilterPerBox()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    CostSimulator simulator;
    QLineEdit* target = box(simulator.show(), name);
    target->setFocus();
    typeCharacters(target, typed);
    QCOMPARE(target->text(), expected);
}

// Options 3 and 5 belong to one group, 12 and 16 to the other. A click must clear the earlier
// choice in its own group and leave the other group's choice alone.
void TestCostSimulator::groupsAreIndependent()
{
    CostSimulator simulator;
    Form3* w = simulator.show();
    option(w, 3)->click();
    option(w, 12)->click();
    QVERIFY(option(w, 3)->isChecked());
    QVERIFY(option(w, 12)->isChecked());
    option(w, 5)->click();
    QVERIFY(!option(w, 3)->isChecked());
    QVERIFY(option(w, 12)->isChecked());
    option(w, 16)->click();
    QVERIFY(!option(w, 12)->isChecked());
    QVERIFY(option(w, 5)->isChecked());
}

void TestCostSimulator::calculatesIntoResultBoxes()
{
    CostSimulator simulator;
    Form3* w = simulator.show();
    ScriptedAnswers user;
    user.answerEveryBox(ui::Answer::Ok);
    // With nothing filled in, one click reports all three gaps in a fixed order, price, period,
    // then cigarettes a day, rather than stopping at the first.
    upperCalculate(w)->click();
    QCOMPARE(user.texts(), (QStringList{u"たばこの単価が選択されていません"_s,
                                        u"期間が単価が選択されていません"_s,
                                        u"1日の喫煙本数が入力されていません"_s}));
    for (const ui::MessageRequest& shown : user.shown) {
        QCOMPARE(shown.title, u"確認"_s);
        QCOMPARE(shown.buttons, ui::Buttons::Ok);
        QCOMPARE(shown.icon, ui::Icon::None);
    }

    // Emptied so that the check at the end of the test covers only the calculations made with
    // every input present.
    user.shown.clear();
    option(w, 1)->click();
    option(w, 9)->click();
    cigarettesADay(w)->setText(u"2"_s);
    upperCalculate(w)->click();
    // 2 cigarettes at 12.5 yen over 30 days come to 750.
    QCOMPARE(periodCost(w)->text(), u"750"_s);
    // The result boxes take no focus: a screen reader is told each result as it is written.
    QCOMPARE(toldNow(*w), u"期間金額 750 円"_s);
    targetAmount(w)->setText(u"500"_s);
    lowerCalculate(w)->click();
    // The other way round: 500 yen over 30 days at 12.5 yen each is 500 / 375, about 1.33 a day,
    // shown as 1.
    QCOMPARE(cigarettesAllowed(w)->text(), u"1"_s);
    // In words of its own, not those of the box for the cigarettes smoked.
    QCOMPARE(toldNow(*w), u"1日に吸える本数 1 本"_s);
    // An amount that rounds to nothing leaves its box empty, and is told as a zero.
    cigarettesADay(w)->setText(u"0"_s);
    upperCalculate(w)->click();
    // The 750 of the earlier calculation must be gone too, not just left standing beside a zero.
    QCOMPARE(periodCost(w)->text(), QString());
    QCOMPARE(toldNow(*w), u"期間金額 0 円"_s);
    QVERIFY(user.shown.isEmpty());
}

// On this desktop, whatever its locale: the period cost, pasted as the target amount, gives
// back the cigarettes a day it came from.
void TestCostSimulator::resultPastedBackReadsTheSame()
{
    CostSimulator simulator;
    Form3* w = simulator.show();
    ScriptedAnswers user;
    option(w, 7)->click();
    option(w, 15)->click();
    cigarettesADay(w)->setText(u"20"_s);
    upperCalculate(w)->click();
    // For 20 a day this is 62,050 yen for each daily cigarette, so the same amount taken as the
    // target has to give 1,241,000 / 62,050 = 20. The separators matter: if reading stopped at the
    // first comma, the target would be 1 yen.
    QCOMPARE(periodCost(w)->text(), u"1,241,000"_s);
    // The result box is disabled and takes no keys, so the copy is made by calling its methods.
    // The text then travels through the application's clipboard, as a user's paste would.
    periodCost(w)->selectAll();
    periodCost(w)->copy();
    targetAmount(w)->setFocus();
    targetAmount(w)->paste();
    QCOMPARE(targetAmount(w)->text(), u"1,241,000"_s);
    lowerCalculate(w)->click();
    QCOMPARE(user.texts(), QStringList());
    QCOMPARE(cigarettesAllowed(w)->text(), u"20"_s);
}

void TestCostSimulator::daysAsWritten_data()
{
    // 250 yen for 20, 2 a day: 25 yen a day.
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("refusedWherePointsGroup");
    QTest::newRow("grouped thousands") << u"1,500"_s << u"37,500"_s << false;
    // 25 yen times 1.5 is 37.5, shown as 38.
    QTest::newRow("a day and a half") << u"1.5"_s << u"38"_s << false;
    // Fifteen hundred, where "." groups digits: said so, rather than taken for one and a half.
    QTest::newRow("a point and three digits") << u"1.500"_s << u"38"_s << true;
    QTest::newRow("full-width, grouped") << u"１，５００"_s << u"37,500"_s << false;
    // The empty result marks this row as refused under every locale, so its last column makes no
    // difference.
    QTest::newRow("a decimal comma") << u"1,5"_s << QString() << true;
}

void TestCostSimulator::daysAsWritten()
{
    QFETCH(QString, days);
    QFETCH(QString, result);
    QFETCH(bool, refusedWherePointsGroup);
    // The expectation depends on the desktop's locale. "1.500" is refused only where "." separates
    // groups of digits; elsewhere it is one and a half and gives 38.
    const bool refused =
        result.isEmpty() || (refusedWherePointsGroup && QLocale().groupSeparator() == u"."_s);
    CostSimulator simulator;
    Form3* w = simulator.show();
    ScriptedAnswers user;
    user.answerEveryBox(ui::Answer::Ok);
    option(w, 1)->click();
    // Option 16 is the period whose days are typed into Text9; with another period chosen, the
    // text under test would not be the missing or present input.
    option(w, 16)->click();
    box(w, u"Text9"_s)->setText(days);
    cigarettesADay(w)->setText(u"2"_s);
    upperCalculate(w)->click();
    if (refused) {
        // Exactly one message is expected, and no result is written from a number that was
        // refused.
        QCOMPARE(
            user.texts(),
            QStringList{
                u"期間（日数）は、3桁ごとの区切りを「,」、小数点を「.」として、1,500や0.3のように入力してください"_s});
        QCOMPARE(periodCost(w)->text(), QString());
    } else {
        QCOMPARE(user.texts(), QStringList());
        QCOMPARE(periodCost(w)->text(), result);
    }
}

// Both calculations have all their inputs here, so a key that set one off would leave a visible
// result. Escape is tried as well, since a dialog would usually close on it. The two result boxes
// are left out because they are disabled.
void TestCostSimulator::enterCalculatesNothing()
{
    CostSimulator simulator;
    Form3* w = simulator.show();
    option(w, 1)->click();
    option(w, 9)->click();
    cigarettesADay(w)->setText(u"2"_s);
    targetAmount(w)->setText(u"500"_s);
    ScriptedAnswers user;
    for (const QString& name : {u"Text1"_s, u"Text2"_s, u"Text7"_s, u"Text8"_s, u"Text9"_s}) {
        box(w, name)->setFocus();
        QTest::keyClick(box(w, name), Qt::Key_Return);
        QTest::keyClick(box(w, name), Qt::Key_Enter);
        QTest::keyClick(box(w, name), Qt::Key_Escape);
    }
    QVERIFY(w->isVisible());
    QCOMPARE(periodCost(w)->text(), QString());
    QCOMPARE(cigarettesAllowed(w)->text(), QString());
    QVERIFY(user.shown.isEmpty());
}

void TestCostSimulator::resultBoxesAreReadOnlyAndBlue()
{
    CostSimulator simulator;
    Form3* w = simulator.show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (const QString& name : {u"Text3"_s, u"Text4"_s}) {
        QLineEdit* result = box(w, name);
        QVERIFY(!result->isEnabled());
        QTest::mouseClick(result, Qt::LeftButton);
        QTest::keyClicks(result, u"9"_s);
        // The focus must still be where the window put it on opening, in spite of the click on the
        // result box.
        QCOMPARE(QApplication::focusWidget(), box(w, u"Text8"_s));
        QCOMPARE(result->text(), QString());
        // The colour is read from the Disabled palette group because that is the one a disabled
        // box is drawn with; a blue set only for the active group would not show.
        QCOMPARE(result->palette().color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 255));
    }
    // Tab never lands on them either.
    for (int i = 0; i < 30; ++i) {
        // One round is nine stops, as in tabOrder, so thirty presses pass every stop at least
        // three times.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != cigarettesAllowed(w));
        QVERIFY(QApplication::focusWidget() != periodCost(w));
    }
}

// Goes through the main window's menu action, so it covers the whole path from the menu to the
// window and not just CostSimulator::show().
void TestCostSimulator::menuTwiceGivesOneWindow()
{
    Application soravel;
    Form1* main = soravel.showMainWindow();
    control<QAction>(*main, u"menucost"_s)->trigger();
    control<QAction>(*main, u"menucost"_s)->trigger();
    QCOMPARE(openWindows<Form3>().size(), 1);
}

void TestCostSimulator::reopeningEmptiesBoxesButKeepsValues()
{
    CostSimulator simulator;
    // A QPointer turns null when its object is destroyed, which is how the test can tell a deleted
    // window from one that is only hidden.
    QPointer<Form3> w = simulator.show();
    option(w, 1)->click();
    option(w, 9)->click();
    cigarettesADay(w)->setText(u"2"_s);
    box(w, u"Text7"_s)->setText(u"300"_s);
    upperCalculate(w)->click();
    QCOMPARE(periodCost(w)->text(), u"750"_s);

    w->close();
    // The deletion that follows close() is deferred, so it has to be carried out here before the
    // pointer can be expected to be null.
    flushDeletes();
    QVERIFY(w.isNull());
    // 250 yen for 20 is 12.5 each. The 300 typed into Text7 does not enter into it, because
    // Option1 is selected and not the option for an own price.
    QCOMPARE(simulator.calculator().kept().unitPrice, 12.5);

    Form3* again = simulator.show();
    verifyDesignState(again);
    ScriptedAnswers user;
    user.answerEveryBox(ui::Answer::Ok);
    cigarettesADay(again)->setText(u"4"_s);
    upperCalculate(again)->click();
    QCOMPARE(user.texts(), (QStringList{u"たばこの単価が選択されていません"_s,
                                        u"期間が単価が選択されていません"_s}));
    // The messages about price and period do not stop the calculation. It goes on with the values
    // kept from the closed window: 4 x 12.5 x 30 = 1,500.
    QCOMPARE(periodCost(again)->text(), u"1,500"_s);
}

void TestCostSimulator::outlivesTheMainWindow()
{
    // The run ends from the event loop, so this test runs one.
    Application soravel;
    QPointer<Form1> main = soravel.showMainWindow();
    control<QAction>(*main, u"menucost"_s)->trigger();
    // value(0) yields a null pointer if no such window is open, so the check below fails cleanly
    // instead of reading past the end of an empty list.
    QPointer<Form3> cost = openWindows<Form3>().value(0);
    QVERIFY(cost);

    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    bool runningAfterMainClosed = false;
    QTimer closeMain, closeCost, giveUp;
    for (QTimer* timer : {&closeMain, &closeCost, &giveUp})
        timer->setSingleShot(true);
    // Each window is the context object of its timer's connection, so the lambda is not called
    // once that window is gone.
    connect(&closeMain, &QTimer::timeout, main, [&] { main->close(); });
    connect(&closeCost, &QTimer::timeout, cost, [&] {
        // Sampled while the loop is running, 100 ms after the start: the main window is already
        // deleted, the cost window is still visible, and Qt has not yet announced the last window
        // closed. Checking after exec() would be too late, so the answer is kept in a flag.
        runningAfterMainClosed = main.isNull() && cost->isVisible() && lastClosed.isEmpty();
        cost->close();
    });
    connect(&giveUp, &QTimer::timeout, qApp, &QCoreApplication::quit); // never hang the suite
    closeMain.start(0);
    closeCost.start(100);
    giveUp.start(10000);
    // Returns when the cost window closes, since Qt by default quits the loop after the last
    // window; otherwise the ten-second timer ends it.
    QApplication::exec();

    QVERIFY(runningAfterMainClosed);
    QCOMPARE(lastClosed.size(), 1);
}

void TestCostSimulator::focusGoesWhereTheInputIsMissing_data()
{
    // The options chosen (by number), the boxes filled, the button pressed; the control that
    // has the focus once the messages are closed.
    QTest::addColumn<QList<int>>("options");
    QTest::addColumn<QStringList>("filled");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no price: the price group, on its top option")
        << QList<int>{} << QStringList{u"Text2"_s} << u"Command2"_s << u"Option1"_s;
    // Option 8 is the price worked out from the user's own pack price and count. This row fills
    // the count and the next one fills the price, so in each just one input is missing.
    QTest::newRow("the own price left out")
        << QList<int>{8, 9} << QStringList{u"Text8"_s, u"Text2"_s} << u"Command2"_s << u"Text7"_s;
    QTest::newRow("the own count left out")
        << QList<int>{8, 9} << QStringList{u"Text7"_s, u"Text2"_s} << u"Command2"_s << u"Text8"_s;
    QTest::newRow("no period: the period group")
        << QList<int>{2} << QStringList{u"Text2"_s} << u"Command2"_s << u"Option9"_s;
    QTest::newRow("the own days left out")
        << QList<int>{2, 16} << QStringList{u"Text2"_s} << u"Command2"_s << u"Text9"_s;
    QTest::newRow("no cigarettes a day")
        << QList<int>{2, 9} << QStringList{} << u"Command2"_s << u"Text2"_s;
    // The same options as the row above, but the other button: the lower calculation asks for the
    // target amount and does not need the cigarettes a day.
    QTest::newRow("no target amount")
        << QList<int>{2, 9} << QStringList{} << u"Command1"_s << u"Text1"_s;
    // Three messages: the first one's input.
    QTest::newRow("nothing at all")
        << QList<int>{} << QStringList{} << u"Command1"_s << u"Option1"_s;
    QTest::newRow("nothing missing: the button keeps it")
        << QList<int>{2, 9} << QStringList{u"Text2"_s} << u"Command2"_s << u"Command2"_s;
}

void TestCostSimulator::focusGoesWhereTheInputIsMissing()
{
    QFETCH(QList<int>, options);
    QFETCH(QStringList, filled);
    QFETCH(QString, button);
    QFETCH(QString, focus);
    ScriptedAnswers user;
    user.answerEveryBox(ui::Answer::Ok);
    CostSimulator simulator;
    Form3* w = simulator.show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (const int number : std::as_const(options))
        option(w, number)->click();
    for (const QString& name : std::as_const(filled))
        box(w, name)->setText(u"5"_s);
    auto* pressed = control<QPushButton>(*w, button);
    // The button holds the focus before it is pressed, so the last row can show that the focus
    // stays there when no input is missing.
    pressed->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pressed, Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

// A screen reader says a group's name where the option's label is, and the frame it enters:
// once, on entering the group, and not again on every arrow inside it. The price options lie
// inside their frame, the period options outside theirs.
void TestCostSimulator::groupNamedOnEntering()
{
    CostSimulator simulator;
    Form3* w = simulator.show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Collects the names of the elements that accessibility reports as labels of the button. An
    // empty list means that a screen reader gets no group name from the option itself.
    const auto groupLabels = [](QWidget* button) {
        QStringList names;
        const auto relations =
            QAccessible::queryAccessibleInterface(button)->relations(QAccessible::Label);
        for (const auto& [other, relation] : relations)
            names << other->text(QAccessible::Name);
        return names;
    };
    box(w, u"Text1"_s)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The price options lie in their frame, which is said as the focus enters it.
    QCOMPARE(QApplication::focusWidget(), option(w, 1));
    QCOMPARE(groupLabels(option(w, 1)), QStringList());
    QTest::keyClick(option(w, 1), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), option(w, 2));
    QCOMPARE(groupLabels(option(w, 2)), QStringList());
    QTest::keyClick(option(w, 2), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), option(w, 9));
    QCOMPARE(groupLabels(option(w, 9)), QStringList{u"期間"_s});
    // Up from the top option wraps to the last one of the same group. The focus has not left the
    // group, so the name reported a moment ago must no longer be there.
    QTest::keyClick(option(w, 9), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), option(w, 16));
    QCOMPARE(groupLabels(option(w, 16)), QStringList());
    // Still the option buttons they are, checked as they show.
    QAccessibleInterface* chosen = QAccessible::queryAccessibleInterface(option(w, 16));
    QCOMPARE(chosen->role(), QAccessible::RadioButton);
    QCOMPARE(chosen->text(QAccessible::Name), u"その他"_s);
    QVERIFY(chosen->state().checked);
    QVERIFY(!QAccessible::queryAccessibleInterface(option(w, 9))->state().checked);
}

QTEST_MAIN(TestCostSimulator)
#include "test_cost_simulator.moc"
