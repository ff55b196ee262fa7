// SPDX-License-Identifier: MIT
// The caret's settings on X11: the XSETTINGS property of the desktop's settings manager
// (gnome-settings-daemon, xfsettingsd, xsettingsd under KDE Plasma and others), which Qt
// itself does not read for the caret.
#include "ui/desktop/caret_blink.h"

#include "ui/desktop/xsettings_manager.h"

namespace ui {

CaretSettings desktopCaretSettings()
{
    return caretSettingsFromXSettings(xsettingsManagerProperty());
}

} // namespace ui
