// SPDX-License-Identifier: MIT
// The caret's settings where the desktop publishes none that Qt does not already follow:
// Windows (Qt reads the caret blink time, and Windows has no blink timeout), and desktops
// without X11.
#include "ui/desktop/caret_blink.h"

namespace ui {

CaretSettings desktopCaretSettings()
{
    return {};
}

} // namespace ui
