// SPDX-License-Identifier: MIT
#pragma once

#include "logic/alarm.h"
#include "ui/alarm/alarm_sound.h"
#include "ui/alarm/time_up_notification.h"

#include <QObject>
#include <QTimer>

class QWidget;

namespace ui {

// Everything that happens when a countdown reaches zero, and goes on until the user answers:
// the window comes to the front (or asks for attention), the beep, the alarm sound again and
// again as logic::Alarm rules, the desktop notification, and the window's accessible
// description saying that the time is up. A key press or a mouse press in any of the
// program's windows answers (a key once it is on its way to a control: not one that a
// screen reader takes for a command of its own), and so do the notification's stop action and the
// user closing the notification; the window says when a new countdown starts or when it closes.
class TimeUpAlarm : public QObject
{
    Q_OBJECT
public:
    TimeUpAlarm(QWidget* window, logic::ElapsedClock clock);
    ~TimeUpAlarm() override;

    // `message` is what the notification says and what the window describes meanwhile.
    void raise(const QString& message);
    bool isRaised() const { return m_rule.isRaised(); }
    // True when the input answered the raised alarm.
    bool take(logic::AlarmInput input);

signals:
    void answered();
    // The notification's もう一度: the same countdown once more.
    void againRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void playIfDue();
    void onSoundFinished(bool played);
    void lower();

    QWidget* m_window;
    logic::Alarm m_rule;
    AlarmSound m_sound;
    TimeUpNotification m_notification;
    QTimer m_nextPlay;
    QTimer m_attentionCheck;
    // The zero's own play, which follows the beep: when it fails, no second beep.
    bool m_zeroPlay = false;
    // What the window describes when no alarm is raised.
    QString m_ownDescription;
};

} // namespace ui
