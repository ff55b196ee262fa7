// SPDX-License-Identifier: MIT
#pragma once

class QString;

namespace ui {

// Plays the freedesktop sound theme's "alarm-clock-elapsed" sound through the desktop's sound
// server (PulseAudio, or PipeWire's PulseAudio service) with libcanberra. The library is
// opened at the first call, not at start-up, and everything runs on a worker thread, so the
// call returns at once. Without the library, a sound server or the sound nothing is heard
// and nothing is reported. On Windows the message beep is the sound, and this does nothing.
void playAlarmSound(const QString& description);

} // namespace ui
