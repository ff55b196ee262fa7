// SPDX-License-Identifier: MIT
// What an X desktop's settings manager publishes, for the caret's blink (caret_blink_x11.cpp)
// and the sound theme (desktop_sound_theme.cpp): read in one place on X11
// (xsettings_manager_x11.cpp), and parsed by logic/xsettings.h.
#pragma once

#include <QByteArray>

namespace ui {

// On the window's thread. The bytes of the XSETTINGS property of the settings manager of the
// display's screen (gnome-settings-daemon, xfsettingsd, xsettingsd under KDE Plasma and
// others); empty where the program is not on X11, no manager runs, or the manager went while
// it was asked.
QByteArray xsettingsManagerProperty();

} // namespace ui
