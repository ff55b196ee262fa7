// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

namespace ui {

// Enter (either key) on a focused push button presses it, in every window of the program, as
// Windows does; Qt by itself does so only for the buttons of dialogs. Buttons that take Enter
// by their own role (a dialog's default button, the buttons of message boxes and dialogs,
// which Qt makes auto-default) are left to Qt, so that their roles stay exactly as they are;
// Space and every other widget's keys (the digit-only boxes) are untouched.
void pressFocusedButtonsOnEnter(QApplication& app);

} // namespace ui
