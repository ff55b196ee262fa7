// SPDX-License-Identifier: MIT
// The sound theme the Linux desktop names, for the alarm sound (alarm_sound_canberra.cpp).
#pragma once

#include <QString>

namespace ui {

// On the window's thread. The theme the desktop's settings name now, empty for none: an
// XSETTINGS manager's Net/SoundThemeName on X11 (GNOME's settings daemon, Xfce's, MATE's,
// xsettingsd), otherwise GNOME's own setting (org.gnome.desktop.sound theme-name) as the
// desktop's settings portal last told it.
QString desktopSoundTheme();

// Asks the settings portal for GNOME's setting, without waiting for the answer and without
// starting a portal that is not running. Done when a countdown starts, so that the answer is
// there when it ends.
void askDesktopSoundTheme();

} // namespace ui
