// SPDX-License-Identifier: MIT
#include "window_manager.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace ui {

void setStaysOnTop(QWidget* window, bool onTop)
{
#ifdef Q_OS_WIN
    const QRect frame = window->frameGeometry();
    const qreal ratio = window->devicePixelRatioF();
    SetWindowPos(reinterpret_cast<HWND>(window->winId()), onTop ? HWND_TOPMOST : HWND_NOTOPMOST,
                 qRound(frame.x() * ratio), qRound(frame.y() * ratio),
                 qRound(frame.width() * ratio), qRound(frame.height() * ratio),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
#else
    // On the QWindow this only sends _NET_WM_STATE_ABOVE; QWidget::setWindowFlag would
    // unmap the window and map a new one.
    window->winId();
    window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, onTop);
#endif
}

void activate(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    // Activation is the window manager's to grant and arrives later, if at all.
    QTimer::singleShot(250, window, [w = QPointer<QWidget>(window)] {
        if (w && !w->isActiveWindow())
            QApplication::alert(w);
    });
}

void beep()
{
    QApplication::beep();
}

void centerOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    // A window sized by its layout only knows its size once the layout has run.
    if (QLayout* layout = window->layout())
        layout->activate();
    const QRect available = screen->availableGeometry();
    window->move(available.center() - window->rect().center());
}

} // namespace ui
