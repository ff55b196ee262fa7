// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

namespace ui {

// Lets the typed ASCII digits (and Enter, Backspace and Escape) through and swallows every
// other typed character in the boxes it is installed on, with the system's beep. Pasted text
// and text set from code are left alone, and so are keys that type nothing (arrows, Delete,
// Tab) and shortcuts such as Ctrl+C.
class DigitKeyFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs the program's one filter on a box and switches its input method off.
    static void install(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ui
