// SPDX-License-Identifier: MIT
#include "ui/alarm/time_up_alarm.h"

#include "ui/access/announcement.h"
#include "ui/desktop/taskbar_progress.h"
#include "ui/desktop/window_manager.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

const QString kTimeUp = QStringLiteral("禁煙時間が終了しました。");
const QString kHowToStop = QStringLiteral("何かキーを押すとアラームが止まります。");

} // namespace

TimeUpAlarm::TimeUpAlarm(QWidget* window, TaskbarProgress* taskbar, logic::ElapsedClock clock)
    : QObject(window), m_window(window), m_taskbar(taskbar), m_rule(std::move(clock)),
      m_notification(window), m_note(this)
{
    m_nextPlay.setSingleShot(true);
    m_nextPlay.setTimerType(Qt::PreciseTimer);
    connect(&m_nextPlay, &QTimer::timeout, this, &TimeUpAlarm::playIfDue);
    // Where the window manager would not bring the window forward, it keeps asking.
    m_attentionCheck.setSingleShot(true);
    m_attentionCheck.setInterval(250);
    connect(&m_attentionCheck, &QTimer::timeout, this, [this] {
        if (m_rule.isRaised() && !m_window->isActiveWindow())
            keepAskingForAttention(m_window, true);
    });
    connect(&m_sound, &AlarmSound::finished, this, &TimeUpAlarm::onSoundFinished);
    connect(&m_notification, &TimeUpNotification::againChosen, this, &TimeUpAlarm::againRequested);
    connect(&m_notification, &TimeUpNotification::stopChosen, this,
            [this] { take(logic::AlarmInput::StopChosen); });
    connect(&m_notification, &TimeUpNotification::dismissed, this,
            [this] { take(logic::AlarmInput::NotificationDismissed); });
    connect(&m_notification, &TimeUpNotification::clicked, this, [this] {
        activate(m_window);
        take(logic::AlarmInput::NotificationClicked);
    });
}

TimeUpAlarm::~TimeUpAlarm()
{
    // The window is going: only what lives outside it is put away.
    if (m_rule.take(logic::AlarmInput::Quit)) {
        m_sound.stop();
        m_notification.withdraw();
        qApp->removeEventFilter(this);
    }
}

void TimeUpAlarm::raise(const QString& message)
{
    m_rule.raise();
    // The attention it asks for where this fails is its own, and goes with the answer.
    bringForward(m_window);
    QApplication::beep();
    m_zeroPlay = true;
    playIfDue();
    m_notification.show(QStringLiteral("SORAVEL"), message);
    m_ownDescription = m_window->accessibleDescription();
    m_window->setAccessibleDescription(message);
    qApp->installEventFilter(this);
    m_attentionCheck.start();
    m_note.raise(soundingText());
    announceOrTell(m_window, message + kHowToStop);
    m_taskbar->showAttention();
    emit raised();
}

QString TimeUpAlarm::soundingText()
{
    return QStringLiteral("禁煙時間が終了し、アラームが鳴っています。") + kHowToStop;
}

// Where the news of an answer is said: in whichever of the program's windows is in use, or
// in the alarm's own. Never in a message box, whose text a screen reader reads as a whole.
QWidget* TimeUpAlarm::windowInUse() const
{
    QWidget* active = QApplication::activeWindow();
    return active && !active->isModal() ? active : m_window;
}

void TimeUpAlarm::playIfDue()
{
    if (m_rule.playDue()) {
        const bool zeroPlay = std::exchange(m_zeroPlay, false);
        m_rule.playStarted();
        if (!m_sound.play(kTimeUp)) {
            // The last play never came back: the beep stands in.
            if (!zeroPlay)
                QApplication::beep();
            m_rule.playEnded();
        } else {
            m_zeroPlay = zeroPlay;
        }
    }
    if (const std::optional<std::chrono::milliseconds> wait = m_rule.untilNextPlay())
        m_nextPlay.start(*wait);
    else
        m_nextPlay.stop();
}

void TimeUpAlarm::onSoundFinished(bool played)
{
    if (!m_rule.isRaised())
        return;
    if (!played && !std::exchange(m_zeroPlay, false))
        QApplication::beep();
    m_zeroPlay = false;
    m_rule.playEnded();
    playIfDue();
}

bool TimeUpAlarm::take(logic::AlarmInput input)
{
    // The countdown that starts will end with the sound: what it takes is learnt meanwhile.
    if (input == logic::AlarmInput::CountdownStarted)
        m_sound.lookAhead();
    if (!m_rule.take(input))
        return false;
    lower();
    m_note.lower();
    // A countdown that starts is news enough, and a window that closes has none.
    if (input != logic::AlarmInput::CountdownStarted && input != logic::AlarmInput::Quit)
        announceOrTell(windowInUse(), QStringLiteral("アラームを止めました。"));
    emit answered();
    return true;
}

void TimeUpAlarm::lower()
{
    m_nextPlay.stop();
    m_attentionCheck.stop();
    m_sound.stop();
    m_notification.withdraw();
    qApp->removeEventFilter(this);
    m_window->setAccessibleDescription(m_ownDescription);
    keepAskingForAttention(m_window, false);
}

bool TimeUpAlarm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // A key reaches the program's window first, and a control after: in between, with a
        // screen reader running, Qt hands the key to the screen reader, which may keep it for a
        // command of its own ("where am I").
        if (watched->isWidgetType())
            take(logic::AlarmInput::KeyPress);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        take(logic::AlarmInput::MousePress);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
