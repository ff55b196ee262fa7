// SPDX-License-Identifier: MIT
// The native window calls where the desktop is neither Windows nor X11: Qt's own calls
// serve, and a window cannot be kept out of a taskbar.
#include "ui/desktop/window_manager_native.h"

namespace ui::native {

bool setStaysOnTop(QWidget*, bool)
{
    return false;
}

bool keepAskingForAttention(QWidget*, bool)
{
    return false;
}

bool askForActivation(QWidget*)
{
    return false;
}

void keepOutOfTaskbar(QWidget*) {}

} // namespace ui::native
