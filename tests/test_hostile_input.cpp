// SPDX-License-Identifier: MIT
// Long and hostile texts pasted into every box, every button pressed: the program answers
// with its messages and goes on; no result box ever shows anything but a plain number.
#include "app/application.h"
#include "cost_simulator/cost_simulator.h"
#include "cost_simulator/form3.h"
#include "support/cost_window_fixture.h"
#include "support/main_window_fixture.h"
#include "support/scripted_answers.h"
#include "ui/widgets/japanese_ui.h"

#include <QApplication>
#include <QRadioButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Feeds one shared list of awkward texts to the main window's minutes box and to five boxes of the
// cost window, presses the buttons and checks what is shown afterwards. Each minutes row builds a
// new main window, while the cost rows share one simulator, so a row there can start from what the
// previous one left behind.
QStringList hostileTexts()
{
    // Among the numbers, 1e309 is too large for a double, 1e-400 is too small, and
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly.
    return {
        QString(10000, u'9'),
        u"1"_s + QString(9999, u'0'),
        QString(10000, u'x'),
        u"\u0001\u0002\u0007\u001b\u007f"_s,
        QString(QChar(0)) + u"5"_s,
        u"\u202e123\u202c"_s,
        u"\u200f-5\u200e"_s,
        u"1e308"_s,
        u"-1e308"_s,
        u"1e309"_s,
        u"1e-400"_s,
        u"4.9e-324"_s,
        u"NaN"_s,
        u"Infinity"_s,
        u"-inf"_s,
        u"-0"_s,
        u"0x1p3"_s,
        u"１ｅ９９９"_s,
        u"\u3000"_s,
        u"1,000,000"_s,
        u"9007199254740993"_s,
    };
}

// Commas must group by three: "-1,234" and an empty text match, "1234" and "1e+15" do not.
const QRegularExpression kPlainAmount(u"^-?[0-9]{1,3}(,[0-9]{3})*$|^$"_s);
const QRegularExpression kPlainWhole(u"^-?[0-9]+$"_s);

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ui::installJapaneseUi(*qApp); }
    void cleanupTestCase() { m_simulator.reset(); }
    void minutesBox_data();
    void minutesBox();
    void costWindow_data();
    void costWindow();

private:
    // One run's worth of kept values across all rows, freed while the application lives.
    std::unique_ptr<CostSimulator> m_simulator = std::make_unique<CostSimulator>();
};

void TestHostileInput::minutesBox_data()
{
    QTest::addColumn<QString>("text");
    int row = 0;
    for (const QString& text : hostileTexts())
        QTest::addRow("text %d", row++) << text;
}

void TestHostileInput::minutesBox()
{
    QFETCH(QString, text);
    MainWindow w;
    ScriptedAnswers user;
    user.answerEveryBox(ui::Answer::Ok);
    w.minutes()->insert(text);
    w.startButton()->click();
    w.startMenu()->trigger();
    w.runQueued();
    w.tick(2);
    QVERIFY(kPlainWhole.match(w.label(u"Label3"_s)).hasMatch());
    QVERIFY(kPlainWhole.match(w.label(u"Label5"_s)).hasMatch());
    // A text that raises no message passes, but any message that does appear must be this one.
    for (const QString& shown : user.texts())
        QCOMPARE(shown, u"１～999分の禁煙時間を指定してください"_s);
}

void TestHostileInput::costWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("price");
    QTest::addColumn<int>("period");
    int row = 0;
    for (const QString& text : hostileTexts()) {
        // A 0 leaves the option buttons as they are. The 21 texts with five pairs each give 105
        // rows.
        for (auto [price, period] : {std::pair{8, 16}, {1, 9}, {0, 0}, {8, 15}, {7, 16}})
            QTest::addRow("text %d, options %d and %d", row, price, period)
                << text << price << period;
        ++row;
    }
}

void TestHostileInput::costWindow()
{
    QFETCH(QString, text);
    QFETCH(int, price);
    QFETCH(int, period);
    Form3* w = m_simulator->show();
    for (int option : {price, period})
        if (option)
            control<QRadioButton>(*w, u"Option"_s + QString::number(option))->setChecked(true);
    for (const QString& box : {u"Text1"_s, u"Text2"_s, u"Text7"_s, u"Text8"_s, u"Text9"_s}) {
        control<QLineEdit>(*w, box)->clear();
        // Unlike setText(), insert() passes through the box's validator, as typing or pasting
        // does. The box is cleared first so that old content does not mix with the text.
        control<QLineEdit>(*w, box)->insert(text);
    }
    ScriptedAnswers user;
    user.answerEveryBox(ui::Answer::Ok);
    upperCalculate(w)->click();
    lowerCalculate(w)->click();
    const QString cost = periodCost(w)->text();
    const QString perDay = cigarettesAllowed(w)->text();
    QVERIFY2(kPlainAmount.match(cost).hasMatch(), qPrintable(cost));
    // An empty result is allowed separately because kPlainWhole needs at least one digit, whereas
    // kPlainAmount accepts an empty text itself.
    QVERIFY2(perDay.isEmpty() || kPlainWhole.match(perDay).hasMatch(), qPrintable(perDay));
    for (const ui::MessageRequest& shown : user.shown) {
        QCOMPARE(shown.title, u"確認"_s);
        QVERIFY(!shown.text.isEmpty());
    }
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestHostileInput)
#include "test_hostile_input.moc"
