// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

class Form1;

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

private:
    QPointer<Form1> m_mainWindow;
};
