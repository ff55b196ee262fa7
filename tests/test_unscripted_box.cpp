// SPDX-License-Identifier: MIT
// The widget tests' safety net, tried on itself: both cases here meet a box no test answers
// and must fail at once, naming the box, rather than wait for a click. CTest reads the
// failures from the output and passes this program only when both appear.
#include "support/main_window_fixture.h"
#include "support/scripted_answers.h"

using namespace Qt::StringLiterals;

class TestUnscriptedBox : public QObject
{
    Q_OBJECT
private slots:
    void boxWithNoScriptAtAll();
    void boxBeyondTheScriptedAnswers();
};

void TestUnscriptedBox::boxWithNoScriptAtAll()
{
    MainWindow w;
    w.start(QString());
}

void TestUnscriptedBox::boxBeyondTheScriptedAnswers()
{
    MainWindow w;
    w.start(u"2"_s);
    ScriptedAnswers user;
    user.answers.enqueue(ui::Answer::Cancel);
    w.giveUpButton()->click();
    w.exitMenu()->trigger();
    w.runQueued();
}

QTEST_MAIN(TestUnscriptedBox)
#include "test_unscripted_box.moc"
