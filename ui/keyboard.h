// SPDX-License-Identifier: MIT
#pragma once

class QButtonGroup;
class QMenuBar;

// The keyboard of the Windows dialog manager and of the desktops' own programs, where Qt's
// widgets behave otherwise.
namespace ui {

// F10, and Alt pressed and released alone, open the bar's first menu on its first item that
// can be chosen, every time, wherever the focus is in the bar's window.
void openMenusFromKeyboard(QMenuBar* bar);

// Makes a group of option buttons one stop of the Tab key, entered on its selected button,
// or on its first (the top one) while none is selected; the arrow keys then move the
// selection from button to button, top to bottom and round again, as the focus moves.
void selectWithArrowKeys(QButtonGroup* group);

} // namespace ui
