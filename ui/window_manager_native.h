// SPDX-License-Identifier: MIT
// The native window calls behind window_manager.cpp, one sibling file per kind of desktop:
// window_manager_win.cpp, window_manager_x11.cpp, and window_manager_other.cpp where there
// is neither. The build picks one.
#pragma once

class QWidget;

namespace ui::native {

// Keeps a window above all others, or lets it stack normally again, without moving,
// resizing or activating it. False where Qt's own call serves.
bool setStaysOnTop(QWidget* window, bool onTop);

// Keeps the window manager asking for the user's attention until told to stop. False where
// Qt's alert serves.
bool keepAskingForAttention(QWidget* window, bool on);

// Keeps a window that is about to be shown out of the taskbar, where the desktop has a way.
void keepOutOfTaskbar(QWidget* window);

} // namespace ui::native
