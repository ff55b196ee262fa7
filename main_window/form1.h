// SPDX-License-Identifier: MIT
// main_window/: the main window, its countdown and its two display options. Uses logic/ and
// ui/; it asks for the other windows through signals and never includes them.
#pragma once

#include "logic/countdown.h"
#include "ui/time_up_alarm.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

namespace ui {
class TaskbarProgress;
}

namespace Ui {
class Form1;
}

// The main window: the abstinence countdown and everything around it.
//
// One timer, `Timer1`, re-armed for the turn of each of the wall clock's seconds, drives both
// the clock and the countdown, so that the clock and the time left change on the screen
// together, on the second: the clock label shows the wall clock, the countdown
// (logic::Countdown) counts the seconds of a clock that keeps running through stalls and
// sleep, and tells the window when to show the time left, how much of it has passed (for
// the taskbar button) and when zero has come. The window keeps the controls and never reads
// the countdown back from them. The two display options live in the check boxes; their twins
// in the 表示 menu only mirror them, and every change of a check box, by the user or from
// code, goes through its toggled handler, so check box, menu check mark and layout never
// drift apart.
class Form1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    // The countdown reads its time from `clock`: tests pass a clock of their own.
    explicit Form1(logic::ElapsedClock clock, QWidget* parent = nullptr);
    ~Form1() override;

signals:
    void costSimulatorRequested();
    void versionDialogRequested();
    // At zero, once the window has taken its idle look: the alarm is raised.
    void alarmRaised();
    // Once per raised alarm, whatever answered it (a new countdown included).
    void alarmAnswered();

private slots:
    void onTimer1Timeout();
    void onCommand1Clicked();
    void onCommand2Clicked();
    void onCheck1Toggled(bool checked);
    void onCheck2Toggled();
    void onMenukyouseiTriggered();
    void onMenuendTriggered();
    void onVScroll1ValueChanged(int value);
    void onNotificationAgainChosen();
    void onTimeLeftKeyActivated();

private:
    enum class Layout
    {
        Keep,
        RestoreFull
    };

    void giveUp();
    void armTimer1();
    void showTaskbarProgress();
    void showClock();
    void showTimeLeft();
    void showCountdownLook(bool running, Layout layout = Layout::Keep);
    void showFullLayout();
    void setClientHeight(int height);
    int timeOnlyClientHeight() const;

    std::unique_ptr<Ui::Form1> ui;
    QTimer Timer1{this};
    ui::TaskbarProgress* m_taskbar;

    logic::Countdown m_countdown;
    // The minutes of the latest countdown, for the notification's もう一度.
    qint16 m_startedMinutes = 0;
    ui::TimeUpAlarm m_alarm;
    // The button pressed in the latest give-up or exit confirmation.
    qint16 lastAnswer = 0;
};
