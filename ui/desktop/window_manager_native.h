// SPDX-License-Identifier: MIT
// The native window calls behind window_manager.cpp, one sibling file per kind of desktop:
// window_manager_win.cpp, window_manager_x11.cpp with window_manager_wayland.cpp on Linux
// (where the program may run on either), and window_manager_none.cpp elsewhere. The build
// picks them.
#pragma once

class QWidget;

namespace ui::native {

// Keeps a window above all others, or lets it stack normally again, without moving,
// resizing or activating it. False where Qt's own call serves.
bool setStaysOnTop(QWidget* window, bool onTop);

// Keeps the window manager asking for the user's attention until told to stop. False where
// Qt's alert serves.
bool keepAskingForAttention(QWidget* window, bool on);

// Asks the compositor, through its activation protocol, to bring the window forward or, where
// it will not, to mark it as wanting the user's attention, which it keeps until the window
// is activated. False where the window is not on Wayland and Qt's calls serve.
bool askForActivation(QWidget* window);

// Keeps a window that is about to be shown out of the taskbar, where the desktop has a way.
void keepOutOfTaskbar(QWidget* window);

} // namespace ui::native
