// SPDX-License-Identifier: MIT
#pragma once

#include "logic/alarm.h"
#include "ui/access/screen_reader.h"
#include "ui/alarm/alarm_sound.h"
#include "ui/alarm/time_up_notification.h"

#include <QObject>
#include <QTimer>

class QWidget;

namespace ui {

class TaskbarProgress;

// Everything that happens when a countdown reaches zero, and goes on until the user answers:
// the window comes to the front (or asks for attention), the beep, the alarm sound again and
// again as logic::Alarm rules, the desktop notification, the taskbar button's attention, the
// window's accessible description saying that the time is up, the news for screen readers and
// the note on the focused control, and the news of the answer. A key press or a mouse press in any
// of the program's windows answers (a key once it is on its way to a control: not one that a screen
// reader takes for a command of its own), and so do the notification's stop action and the user
// closing the notification; the window says when a new countdown starts or when it closes.
class TimeUpAlarm : public QObject
{
    Q_OBJECT
public:
    // `taskbar` is the window's, which asks for attention while the alarm is raised; what it
    // shows once the alarm is answered is the window's to say.
    TimeUpAlarm(QWidget* window, TaskbarProgress* taskbar, logic::ElapsedClock clock);
    ~TimeUpAlarm() override;

    // `message` is what the notification says, what the window describes meanwhile and,
    // with how to stop the alarm, what screen readers are told; the focused control carries
    // a note that the alarm sounds. Called once the window has its look at zero.
    void raise(const QString& message);
    // What a screen reader is told, asked about the time left, while the alarm is raised.
    static QString soundingText();
    bool isRaised() const { return m_rule.isRaised(); }
    // True when the input answered the raised alarm.
    bool take(logic::AlarmInput input);

signals:
    void raised();
    void answered();
    // The notification's もう一度: the same countdown once more.
    void againRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void playIfDue();
    void onSoundFinished(bool played);
    void lower();
    QWidget* windowInUse() const;

    QWidget* m_window;
    TaskbarProgress* m_taskbar;
    logic::Alarm m_rule;
    AlarmSound m_sound;
    TimeUpNotification m_notification;
    QTimer m_nextPlay;
    QTimer m_attentionCheck;
    FocusNote m_note;
    // The zero's own play, which follows the beep: when it fails, no second beep.
    bool m_zeroPlay = false;
    // What the window describes when no alarm is raised.
    QString m_ownDescription;
};

} // namespace ui
