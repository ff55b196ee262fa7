// SPDX-License-Identifier: MIT
#pragma once

#include "main_window/form1.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <initializer_list>

template <typename T> T* control(QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Types each character as its own key press, as a user's keyboard (or input method) sends
// it; QTest::keyClicks cannot send characters outside Latin-1.
inline void typeCharacters(QWidget* box, const QString& typed)
{
    for (QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// What the window last had a screen reader say, or nothing while its notice is hidden.
inline QString toldNow(QWidget& window)
{
    auto* notice = window.findChild<QWidget*>(QStringLiteral("soravelNotice"));
    if (!notice || !notice->isVisible())
        return {};
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
    if (!accessible || accessible->role() != QAccessible::Notification)
        return QStringLiteral("(no notification)");
    return accessible->text(QAccessible::Name);
}

// Runs the deletions that closed windows (WA_DeleteOnClose) have queued.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The program's open top-level windows of one kind.
template <typename T> QList<T*> openWindows()
{
    QList<T*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(w); window && window->isVisible())
            found.append(window);
    return found;
}

// The window's tick, reached by the slot's own name and type: a rename breaks the build, not
// a run.
struct Form1TestAccess
{
    static void tick(Form1& window) { window.onTimer1Timeout(); }
};

// The two looks of the main window: no countdown, or one running.
enum class Look
{
    Idle,
    Running
};

// The main window with its timer stopped and a clock of the test's own, so that each tick
// is the test's and so is the time between ticks.
struct MainWindow
{
    MainWindow()
    {
        control<QTimer>(window, QStringLiteral("Timer1"))->stop();
        window.show();
    }
    // Timer events one second apart.
    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            timerEventAfter(std::chrono::seconds(1));
    }
    // The next timer event comes only after `gap`: the process was stopped, or the machine
    // slept.
    void timerEventAfter(std::chrono::milliseconds gap)
    {
        now += gap;
        Form1TestAccess::tick(window);
    }
    QString label(const QString& name) { return control<QLabel>(window, name)->text(); }
    // Minutes and seconds left, as the labels show them: "4/59".
    QString remaining()
    {
        return label(QStringLiteral("Label3")) + u'/' + label(QStringLiteral("Label5"));
    }
    QLineEdit* minutes() { return control<QLineEdit>(window, QStringLiteral("禁煙時間分")); }
    QPushButton* button(const QString& name) { return control<QPushButton>(window, name); }
    QAction* menu(const QString& name) { return control<QAction>(window, name); }
    // Runs what the window has queued for the event loop, such as a menu item's box.
    void runQueued() { QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall); }
    QCheckBox* check(const QString& name) { return control<QCheckBox>(window, name); }

    // The controls by their roles (the window's header has the legend of the names).
    QPushButton* startButton() { return button(QStringLiteral("Command1")); }
    QPushButton* giveUpButton() { return button(QStringLiteral("Command2")); }
    QCheckBox* alwaysInFront() { return check(QStringLiteral("Check1")); }
    QCheckBox* timeOnly() { return check(QStringLiteral("Check2")); }
    QAction* startMenu() { return menu(QStringLiteral("menukinen")); }
    QAction* giveUpMenu() { return menu(QStringLiteral("menukyousei")); }
    QAction* exitMenu() { return menu(QStringLiteral("menuend")); }
    QAction* alwaysInFrontMenu() { return menu(QStringLiteral("menutuneni")); }
    QAction* timeOnlyMenu() { return menu(QStringLiteral("menujikan")); }

    // Whether every control that tells the looks apart is enabled as `look` has it; the
    // ones that are not are named in the test's output.
    bool hasLook(Look look)
    {
        const bool running = look == Look::Running;
        struct Row
        {
            const char* control;
            bool enabled;
            bool expected;
        };
        bool all = true;
        for (const Row& row : std::initializer_list<Row>{
                 {"start button", startButton()->isEnabled(), !running},
                 {"minutes box", minutes()->isEnabled(), !running},
                 {"give-up button", giveUpButton()->isEnabled(), running},
                 {"time-only box", timeOnly()->isEnabled(), running},
                 {"start menu item", startMenu()->isEnabled(), !running},
                 {"give-up menu item", giveUpMenu()->isEnabled(), running},
                 {"time-only menu item", timeOnlyMenu()->isEnabled(), running},
             }) {
            if (row.enabled != row.expected) {
                qWarning("%s is %s", row.control, row.enabled ? "enabled" : "disabled");
                all = false;
            }
        }
        return all;
    }
    bool shows(const QString& name) { return control<QWidget>(window, name)->isVisible(); }
    int clientHeight() { return window.centralWidget()->height(); }

    void start(const QString& text)
    {
        minutes()->setText(text);
        startButton()->click();
    }

    std::chrono::milliseconds now{std::chrono::hours(5)};
    // The wall clock for the day's tally: the middle of a day, far from its midnight.
    QDateTime wallNow{QDate(2024, 5, 7), QTime(12, 0)};
    Form1 window{[this] { return now; }, [this] { return wallNow; }};
};
