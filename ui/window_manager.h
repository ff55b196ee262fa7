// SPDX-License-Identifier: MIT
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
