// SPDX-License-Identifier: MIT
// The native window calls on Windows. Only Qt's Windows platform gives a window a system
// window (not the offscreen one the tests take), so each call first asks which one runs.
#include "ui/desktop/window_manager_native.h"

#include <QGuiApplication>
#include <QWidget>

#include <qt_windows.h>

namespace ui::native {

namespace {

bool onWindowsPlatform()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}

} // namespace

bool setStaysOnTop(QWidget* window, bool onTop)
{
    if (!onWindowsPlatform())
        return false;
    // The window's own outer rectangle in the system's pixels, passed back unchanged, so
    // that it neither moves nor changes size whatever the screen's scaling.
    const HWND handle = reinterpret_cast<HWND>(window->winId());
    RECT outer;
    if (GetWindowRect(handle, &outer))
        SetWindowPos(handle, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, outer.left, outer.top,
                     outer.right - outer.left, outer.bottom - outer.top,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return true;
}

bool keepAskingForAttention(QWidget* window, bool on)
{
    // Qt's alert flashes a few times only.
    if (!onWindowsPlatform())
        return false;
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = reinterpret_cast<HWND>(window->winId());
    flash.dwFlags = on ? FLASHW_TRAY | FLASHW_TIMER : FLASHW_STOP;
    FlashWindowEx(&flash);
    return true;
}

bool askForActivation(QWidget*)
{
    return false;
}

void keepOutOfTaskbar(QWidget* window)
{
    // A tool window gets no taskbar button, where an owner window would take the dialog
    // down with it.
    if (!onWindowsPlatform())
        return;
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
}

} // namespace ui::native
