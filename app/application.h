// SPDX-License-Identifier: MIT
// app/: the process itself: start, the one-instance check, the windows of one run and when the
// run ends. The only room that may know every window; no other room includes it.
#pragma once

#include "cost_simulator/cost_simulator.h"

#include <QObject>
#include <QPointer>

class Form1;
class frmAbout;
class QWidget;

// The windows of one run of the program and what ties them together. The main window opens
// the others; they do not close with it, and the run ends when the last window has closed.
class Application : public QObject
{
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // Creates the main window, centred on the screen, and shows it.
    Form1* showMainWindow();

    CostSimulator& costSimulator() { return m_costSimulator; }

    // Opens the version dialog, or brings the open one forward; it stays open when the main
    // window closes.
    frmAbout* showVersionDialog();

    // Brings the run's windows to the front, un-minimised, as a second start asks: the main
    // window, or once it has closed, the windows that keep the run going.
    void comeForward();

private:
    CostSimulator m_costSimulator;
    QPointer<Form1> m_mainWindow;
    QPointer<frmAbout> m_versionDialog;
};
