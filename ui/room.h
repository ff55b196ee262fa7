// SPDX-License-Identifier: MIT
// ui/: the thin layer over Qt Widgets and the window manager that every window shares:
// message boxes, the digit-only key filter, the keys of menus and option groups, pictures,
// Japanese fonts and texts, stacking, activation, placement, taskbar presence and progress,
// how a window reaches screen readers and what they are told, the text caret's blink as the
// desktop sets it and its rest, the beep, and the alarm at zero with its sound and
// notification. Uses Qt, the platform, the rules of logic/ (the alarm's)
// and the picture format of assets/, never a window class.
//
// This header is the room's note and declares nothing; each of the room's headers says what
// it offers.
#pragma once
