// SPDX-License-Identifier: MIT
#pragma once

class QString;

namespace ui {

// Plays the desktop's "alarm-clock-elapsed" event sound through its sound server (PulseAudio,
// or PipeWire's PulseAudio service), with libcanberra, which follows the user's sound theme
// and the desktop's event-sound setting. The library is opened at the first call, not at
// start-up, and everything runs on a worker thread, so the call returns at once. Without the
// library, a sound server or a sound theme nothing is heard and nothing is reported. On
// Windows the message beep is the sound, and this does nothing.
void playAlarmSound(const QString& description);

} // namespace ui
