// SPDX-License-Identifier: MIT
#pragma once

class QAbstractButton;
class QAction;
class QWidget;

// What the windows ask of the window manager, kept in one place because each desktop answers
// differently.
namespace ui {

// Keeps a window above all others, or lets it stack normally again. The window is neither
// moved, resized nor activated.
void setStaysOnTop(QWidget* window, bool onTop);

// Where the desktop lets no program keep its window above the others (a Wayland compositor
// does not), disables the controls that would ask for it, a check box and its twin in a menu,
// and has both say why, in their tooltips and to screen readers. Elsewhere leaves them as
// they are. False where the window cannot be kept above the others.
bool offerStayingOnTop(QAbstractButton* checkBox, QAction* menuItem);

// Brings a window to the front and gives it the focus; where the window manager refuses,
// the window asks for the user's attention instead.
void activate(QWidget* window);

// The same without the request for attention, for a caller that asks for it itself and takes
// it back.
void bringForward(QWidget* window);

// Keeps asking for the user's attention (on Windows the taskbar button flashes) until told
// to stop, for a window the window manager would not bring to the front.
void keepAskingForAttention(QWidget* window, bool on);

// Places a window that is about to be shown so that its frame, title bar included, sits at
// the centre of the available area of the screen it will open on. The frame's size is the
// window manager's to tell and arrives only once the window is on the screen; until then
// the last frame seen stands in for it, and the window is placed again if the real frame
// turns out different.
void centerOnScreen(QWidget* window);

// Keeps a window that is about to be shown out of the taskbar, without tying it to another
// window: it stays open, and keeps the program running, whatever else closes.
void keepOutOfTaskbar(QWidget* window);

} // namespace ui
