// SPDX-License-Identifier: MIT
// ui/: the thin layer over Qt Widgets and the window manager that every window shares:
// message boxes, the digit-only key filter, pictures, Japanese fonts and texts, stacking,
// activation, the beep and the notification. Uses Qt and the platform, never a window class
// nor logic/.
#pragma once

class QWidget;

// What the windows ask of the window manager, kept in one place because each desktop answers
// differently.
namespace ui {

// Keeps a window above all others, or lets it stack normally again. The window is neither
// moved, resized nor activated.
void setStaysOnTop(QWidget* window, bool onTop);

// Brings a window to the front and gives it the focus; where the window manager refuses,
// the window asks for the user's attention instead.
void activate(QWidget* window);

void beep();

// Places a window that is about to be shown at the centre of the screen it will open on.
void centerOnScreen(QWidget* window);

} // namespace ui
