// SPDX-License-Identifier: MIT
// Enter on a focused push button presses it in every window, once, as Space does; a dialog's
// own default button is pressed once, not twice.
#include "about/frmabout.h"
#include "cost_simulator/form3.h"
#include "logic/cost_calculator.h"
#include "main_window/form1.h"
#include "ui/widgets/keyboard.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestEnterKey : public QObject
{
    Q_OBJECT
private slots:
    // Installed once on the application, so the windows built later for each row need no set-up of
    // their own.
    void initTestCase() { ui::pressFocusedButtonsOnEnter(*qApp); }
    void keyPressesFocusedButton_data();
    void keyPressesFocusedButton();
};

// Crosses five buttons with four key presses, which makes 20 rows with names such as "Form1
// Command1, Return".
void TestEnterKey::keyPressesFocusedButton_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("presses");
    const struct
    {
        const char* window;
        const char* button;
    } buttons[] = {{"Form1", "Command1"},
                   {"Form1", "Command2"},
                   {"Form3", "Command1"},
                   {"Form3", "Command2"},
                   {"frmAbout", "cmdOK"}};
    for (const auto& [window, button] : buttons) {
        const QString name = QLatin1String(window) + u' ' + QLatin1String(button);
        QTest::newRow(qPrintable(name + u", Return"_s))
            << QString::fromLatin1(window) << QString::fromLatin1(button) << int(Qt::Key_Return)
            << Qt::KeyboardModifiers() << 1;
        // Keypad Enter is a different key code and carries KeypadModifier, so a rule that accepted
        // only Return, or only keys with no modifier at all, would miss it.
        QTest::newRow(qPrintable(name + u", keypad Enter"_s))
            << QString::fromLatin1(window) << QString::fromLatin1(button) << int(Qt::Key_Enter)
            << Qt::KeyboardModifiers(Qt::KeypadModifier) << 1;
        QTest::newRow(qPrintable(name + u", Space"_s))
            << QString::fromLatin1(window) << QString::fromLatin1(button) << int(Qt::Key_Space)
            << Qt::KeyboardModifiers() << 1;
        // Ctrl+Return is left alone, and presses only what a dialog's own default role does.
        const bool dialog = QLatin1String(window) == "frmAbout"_L1;
        QTest::newRow(qPrintable(name + u", Ctrl+Return"_s))
            << QString::fromLatin1(window) << QString::fromLatin1(button) << int(Qt::Key_Return)
            << Qt::KeyboardModifiers(Qt::ControlModifier) << (dialog ? 1 : 0);
    }
}

void TestEnterKey::keyPressesFocusedButton()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, presses);

    // Declared before `shown` so that it is destroyed after the window that was built with it.
    logic::CostCalculator calculator;
    std::unique_ptr<QWidget> shown;
    if (window == u"Form1"_s)
        shown = std::make_unique<Form1>();
    else if (window == u"Form3"_s)
        shown = std::make_unique<Form3>(calculator);
    else
        shown = std::make_unique<frmAbout>();
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    shown->activateWindow();
    // A widget has keyboard focus only while its window is active; without this wait the
    // hasFocus() check below could fail.
    QVERIFY(QTest::qWaitForWindowActive(shown.get()));
    // Looks the button up by object name and gets null if the window has none of that name and
    // type.
    auto* target = shown->findChild<QPushButton*>(button);
    QVERIFY(target);
    // What the button's own handler does is another test's; here only that it is pressed.
    QObject::disconnect(target, &QAbstractButton::clicked, nullptr, nullptr);
    // A disabled button neither takes focus nor reacts to keys, and some buttons may start out
    // disabled.
    target->setEnabled(true);
    target->setFocus();
    QVERIFY(target->hasFocus());
    // Must come after the disconnect above, which removes every receiver of clicked and would cut
    // off the spy as well.
    QSignalSpy clicked(target, &QAbstractButton::clicked);

    QTest::keyClick(target, Qt::Key(key), modifiers);
    // The exact count matters: if both the application-wide rule and a dialog's own default
    // handling acted on one key, this would be 2.
    QCOMPARE(clicked.count(), presses);
}

// Real windows and focus are needed, hence the full QApplication.
QTEST_MAIN(TestEnterKey)
#include "test_enter_key.moc"
