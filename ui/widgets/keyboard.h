// SPDX-License-Identifier: MIT
#pragma once

class QApplication;
class QButtonGroup;
class QMenuBar;
class QWidget;

// The keyboard of the Windows dialog manager and of the desktops' own programs, where Qt's
// widgets behave otherwise.
namespace ui {

// F10, and Alt pressed and released alone, open the bar's first menu on its first item that
// can be chosen, every time, wherever the focus is in the bar's window. The bar takes the
// keyboard as it does for its own keyboard navigation: the arrow keys move from menu to menu,
// each opened on its first item, and the focus goes back where it was when the menus close.
void openMenusFromKeyboard(QMenuBar* bar);

// Takes the controls of `area` that lie outside it (cut off by a smaller window) out of the
// Tab order until they show again, when they take their places back. The focus never stays
// on a control that does not show: the window itself holds it meanwhile, and when controls
// show again it goes to the first of them.
void keepFocusOnWhatShows(QWidget* area);

// Makes a group of option buttons one stop of the Tab key, entered on its selected button,
// or on its first (the top one) while none is selected; the arrow keys then move the
// selection from button to button, top to bottom and round again, as the focus moves.
void selectWithArrowKeys(QButtonGroup* group);

// Enter (either key) on a focused push button presses it, in every window of the program, as
// Windows does; Qt by itself does so only for the buttons of dialogs. Buttons that take Enter
// by their own role (a dialog's default button, the buttons of message boxes and dialogs,
// which Qt makes auto-default) are left to Qt, so that their roles stay exactly as they are;
// Space and every other widget's keys (the digit-only boxes) are untouched.
void pressFocusedButtonsOnEnter(QApplication& app);

} // namespace ui
