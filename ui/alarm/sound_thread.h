// SPDX-License-Identifier: MIT
// Shared by the alarm sound's platform parts: the thread that talks to the sound system and
// the way its reports reach the alarm sound on the window's thread.
#pragma once

#include "ui/alarm/alarm_sound.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>

namespace ui {

// What the sound thread reports to the alarm sound. The alarm sound lets go of it when it is
// destroyed; reports that come later are dropped.
struct AlarmSound::Reports
{
    std::mutex mutex;
    AlarmSound* receiver = nullptr;

    // From any thread.
    static void send(const std::shared_ptr<Reports>& reports, quint64 play, bool played);
};

// One thread for the life of the process, started by the first job, never joined: the
// process ends without waiting for it.
namespace sound_thread {

void post(std::function<void()> job);
// Whether a job is running or waiting.
bool busy();

} // namespace sound_thread

// The platform's part (alarm_sound_canberra.cpp, alarm_sound_win.cpp).
namespace sound_system {

// On the window's thread, before each play is handed to the sound thread.
void prepare();
// On the window's thread: the sound theme the desktop names now, empty for none.
QString desktopTheme();
// On the window's thread, a while before the next play: asks the desktop for what takes a
// while to learn.
void lookAhead();
// On the sound thread: plays the alarm sound of the theme; `ended` is called once, from any
// thread, when the sound has ended, was cut short or could not be played at all.
void play(const QByteArray& description, const QString& theme,
          const std::function<void(bool played)>& ended);
// On the window's thread, without waiting for the sound system: cuts the play short.
void stop();

} // namespace sound_system

} // namespace ui
