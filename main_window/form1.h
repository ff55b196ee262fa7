// SPDX-License-Identifier: MIT
// main_window/: the main window, its countdown and its two display options. Uses logic/ and
// ui/; it asks for the other windows through signals and never includes them.
//
// The fixed names of form1.ui, with their captions and roles (the accessibility layer and the
// tests find the controls by these names):
//   Form1        the window, "SORAVEL"
//   Label1       the clock: the time of day, hh:mm:ss; Label7 (現在の時刻) is its caption
//   禁煙時間分   the minutes box, 1 to 999 minutes of abstinence; Label2 (分後まで) follows it
//   VScroll1     the scroll bar beside the minutes box: one minute a step
//   Command1     禁煙スタート: starts the countdown from the minutes box
//   Command2     強制解除: gives the running countdown up, after a confirmation
//   Label3       the minutes left, Label4 (分) its unit; Label8 (残り時間) the caption
//   Label5       the seconds left, Label6 (秒) its unit
//   喫煙マーク   the smoking mark, shown while no countdown runs
//   禁煙マーク   the no-smoking mark, shown while a countdown runs
//   Label9       the title, "SORAVEL"; Label10 the health warning beneath it
//   Check1       常に手前に表示: keeps the window above all others (disabled, saying why,
//                where the desktop lets no program do so)
//   Check2       時間のみ表示: shows the time left alone, in a smaller window (while running)
//   Timer1       the one timer: the clock and the countdown, on each second
//   menufile     ﾌｧｲﾙ: menukinen (禁煙ｽﾀｰﾄ, as Command1), menukyousei (強制解除, as
//                Command2), menuend (終了, after a confirmation)
//   menuhyouji   表示: menutuneni (常に手前に表示) and menujikan (時間のみ表示), the twins of
//                Check1 and Check2
//   menutool     ﾂｰﾙ: menucost (たばこ代ｼﾐｭﾚｰｼｮﾝ) opens the cost simulator
//   menuhelp     ﾍﾙﾌﾟ: menuver (ﾊﾞｰｼﾞｮﾝ情報) opens the version dialog
#pragma once

#include "logic/countdown.h"
#include "logic/day_tally.h"
#include "ui/alarm/time_up_alarm.h"
#include "ui/desktop/caret_blink.h"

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
// drift apart. Each of the timer's seconds is also the one moment the caret of the
// program's text boxes is looked after (ui::CaretBlink): once it has blinked for as long as
// the desktop wants without input, it rests, and the timer's second is all that wakes the
// program while it waits.
//
// What the screen shows, a screen reader says: the start, the minute marks and zero (with
// the day's tally of countdowns that reached zero, logic::DayTally, and how to stop the
// alarm), the answer to the alarm and to the give-up question, and the switch to and from
// the strip; F5 says the time left, from any of the program's windows.
class Form1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    // The countdown reads its time from `clock`: tests pass a clock of their own.
    explicit Form1(logic::ElapsedClock clock, QWidget* parent = nullptr);
    // The day's tally keeps to the local day of `wallClock`.
    Form1(logic::ElapsedClock clock, logic::WallClock wallClock, QWidget* parent = nullptr);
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
    void onCheck2Clicked();
    void onMenujikanTriggered(bool checked);
    void onMenukyouseiTriggered();
    void onMenuendTriggered();
    void onVScroll1ValueChanged(int value);
    void onMinutesBoxReturnPressed();
    void onNotificationAgainChosen();
    void onTimeLeftKeyActivated();

private:
    // Tests drive the ticks themselves, calling onTimer1Timeout() by its name and type.
    friend struct Form1TestAccess;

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
    void sayLayout();
    void showTally();
    QString timeLeftText() const;
    QWidget* windowInUse();

    std::unique_ptr<Ui::Form1> ui;
    // The QObjects held by value (Timer1, m_caretBlink, m_alarm) are members
    // for their lifetime and children of the window for the object tree alone (findChild
    // finds Timer1 by its name). A member is destroyed before the window's QObject part
    // deletes its children, and leaves its parent as it goes, so nothing deletes it twice.
    QTimer Timer1{this};
    ui::TaskbarProgress* m_taskbar;

    logic::Countdown m_countdown;
    // The minutes of the latest countdown, for the notification's もう一度.
    qint16 m_startedMinutes = 0;
    // The countdowns started so far, and whether the give-up confirmation is on show: zero
    // ends the countdown it asks about and closes it, and its answer counts only for the
    // countdown it asked about.
    quint64 m_countdownsStarted = 0;
    bool m_askingToGiveUp = false;
    ui::CaretBlink m_caretBlink;
    ui::TimeUpAlarm m_alarm;
    logic::DayTally m_tally;
    // The button pressed in the latest give-up or exit confirmation. Nothing reads it back:
    // the window's design names this field as the place the answer is kept, and it stays so
    // that the window keeps the shape its design gives it.
    qint16 lastAnswer = 0;
};
