// SPDX-License-Identifier: MIT
// The alarm sound on Windows: the sound scheme's alarm, the one Windows plays for alarms and
// timers.
#include "ui/alarm/sound_thread.h"

#include <thread>

#include <windows.h>

#include <mmsystem.h>

namespace ui::sound_system {

void prepare() {}

QString desktopTheme()
{
    return {};
}

void lookAhead() {}

void play(const QByteArray& description, const QString& theme,
          const std::function<void(bool played)>& ended)
{
    Q_UNUSED(description);
    Q_UNUSED(theme);
    // To its end, on the sound thread. Where the scheme has no alarm nothing plays (not the
    // default sound), and the caller beeps instead.
    const BOOL played =
        PlaySoundW(L"Notification.Looping.Alarm", nullptr, SND_ALIAS | SND_NODEFAULT | SND_SYNC);
    ended(played != FALSE);
}

void stop()
{
    // Stopping waits for the playing thread to let go of the sound device: not on the
    // window's thread.
    std::thread([] { PlaySoundW(nullptr, nullptr, 0); }).detach();
}

} // namespace ui::sound_system
