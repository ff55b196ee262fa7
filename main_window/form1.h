// SPDX-License-Identifier: MIT
// main_window/: the main window, its countdown and its two display options. Uses logic/ and
// ui/; it asks for the other windows through signals and never includes them.
#pragma once

#include "ui_form1.h"

#include <QMainWindow>
#include <QTimer>

// The main window: the abstinence countdown and everything around it.
//
// One free-running one-second timer drives both the clock and the countdown. A countdown of
// N minutes is held as N - 1 minutes plus 60 seconds, so that the first tick shows N - 1
// and 59; it ends when both reach zero on a tick. The two display options live in the check
// boxes; their twins in the 表示 menu only mirror them, and every change of a check box, by
// the user or from code, goes through its toggled handler, so check box, menu check mark
// and layout never drift apart.
class Form1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

signals:
    void costSimulatorRequested();
    void versionDialogRequested();

private slots:
    void onTimer1Timeout();
    void onCommand1Clicked();
    void onCommand2Clicked();
    void onCheck1Toggled(bool checked);
    void onCheck2Toggled();
    void onMenutuneniTriggered(bool checked);
    void onMenujikanTriggered(bool checked);
    void onMenukyouseiTriggered();
    void onMenuendTriggered();
    void onVScroll1ValueChanged(int value);

private:
    void giveUp();
    void showClock();
    void showFullLayout();
    void setClientHeight(int height);
    int timeOnlyClientHeight() const;

    Ui::Form1 ui;
    QTimer Timer1{this};

    qint16 countdownState = 0;
    qint16 minutesLeft = 0;
    qint16 secondsLeft = 0;
    qint16 lastAnswer = 0;
};
