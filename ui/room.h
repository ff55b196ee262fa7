// SPDX-License-Identifier: MIT
// ui/: what every window shares, over Qt Widgets and the desktop; uses Qt, the platform, the
// rules of logic/ and the picture format of assets/, never a window class. Four wings:
// widgets/ (message boxes, keys, digit filter, fitting, Japanese fonts and texts, pictures)
//   and access/ (screen readers: what they are told and announced, frames) use no other wing;
// desktop/ (window manager, taskbar progress, caret blink, sound theme, the one session bus)
//   uses neither of those but access/, for the why of a control it disables;
// alarm/ (all that happens at zero: beep, sound, notification, news, taskbar attention)
//   uses all three.
//
// This header is the room's note and declares nothing; each wing's headers say what it offers.
#pragma once
