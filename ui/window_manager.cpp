// SPDX-License-Identifier: MIT
#include "window_manager.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
#ifdef SORAVEL_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace ui {

void setStaysOnTop(QWidget* window, bool onTop)
{
#ifdef Q_OS_WIN
    // Only Qt's Windows platform gives the window a system window (not the offscreen one).
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        // The window's own outer rectangle in the system's pixels, passed back unchanged, so
        // that it neither moves nor changes size whatever the screen's scaling.
        const HWND handle = reinterpret_cast<HWND>(window->winId());
        RECT outer;
        if (GetWindowRect(handle, &outer))
            SetWindowPos(handle, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, outer.left, outer.top,
                         outer.right - outer.left, outer.bottom - outer.top,
                         SWP_SHOWWINDOW | SWP_NOACTIVATE);
        return;
    }
#endif
    // On the QWindow this only sends _NET_WM_STATE_ABOVE; QWidget::setWindowFlag would
    // unmap the window and map a new one.
    window->winId();
    window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, onTop);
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

void keepAskingForAttention(QWidget* window, bool on)
{
#ifdef Q_OS_WIN
    // Qt's alert flashes a few times only.
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        FLASHWINFO flash{};
        flash.cbSize = sizeof flash;
        flash.hwnd = reinterpret_cast<HWND>(window->winId());
        flash.dwFlags = on ? FLASHW_TRAY | FLASHW_TIMER : FLASHW_STOP;
        FlashWindowEx(&flash);
        return;
    }
#endif
    // Elsewhere the window manager's mark stays until the window is activated.
    if (on)
        QApplication::alert(window, 0);
}

void beep()
{
    QApplication::beep();
}

namespace {

// What the window manager drew around the last of the program's windows it framed.
QMargins& lastFrameMargins()
{
    static QMargins margins;
    return margins;
}

// The frame's top-left corner that puts a frame of these margins around the window at the
// centre of the area.
QPoint centredFrameCorner(const QWidget* window, const QMargins& frame, const QRect& area)
{
    const QSize outer = window->size().grownBy(frame);
    return area.topLeft() +
           QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
}

// Waits for the window manager to frame a window that was centred with an assumed frame,
// and centres it again if the real frame is another size.
class FrameWatcher : public QObject
{
public:
    FrameWatcher(QWidget* window, const QMargins& assumed, const QRect& area)
        : QObject(window), m_assumed(assumed), m_area(area)
    {
        window->installEventFilter(this);
        // Without a window manager there is no frame to wait for.
        startTimer(5000);
    }

protected:
    void timerEvent(QTimerEvent*) override { deleteLater(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const QWindow* handle = window->windowHandle();
        const QMargins frame = handle ? handle->frameMargins() : QMargins();
        if (frame.isNull())
            return false;
        lastFrameMargins() = frame;
        window->removeEventFilter(this);
        if (frame != m_assumed)
            window->move(centredFrameCorner(window, frame, m_area));
        deleteLater();
        return false;
    }

private:
    QMargins m_assumed;
    QRect m_area;
};

constexpr char kFrameProperty[] = "soravelPresentAsFrame";

QAccessibleInterface* frameAccessible(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() || !widget->property(kFrameProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void centerOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    // A window sized by its layout only knows its size once the layout has run.
    if (QLayout* layout = window->layout())
        layout->activate();
    const QRect available = screen->availableGeometry();
    const QWindow* handle = window->windowHandle();
    const bool framed = window->isVisible() && handle && !handle->frameMargins().isNull();
    const QMargins frame = framed ? handle->frameMargins() : lastFrameMargins();
    // A top-level window's position is that of its frame's top-left corner.
    window->move(centredFrameCorner(window, frame, available));
    if (!framed)
        new FrameWatcher(window, frame, available);
}

void keepOutOfTaskbar(QWidget* window)
{
#if defined(Q_OS_WIN)
    // A tool window gets no taskbar button, where an owner window would take the dialog
    // down with it. Only Qt's Windows platform gives the window a system window.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return;
    const HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (style & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
#elif defined(SORAVEL_HAVE_XCB)
    // A transient parent would keep the window out of the taskbar too, but Qt then leaves
    // the window out of its count of open windows: the program would end under it when the
    // parent closed. Qt keeps whatever _NET_WM_STATE a window carries before it is mapped
    // and adds its own. (The offscreen platform answers for X11 as well, without a
    // connection.)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const char stateName[] = "_NET_WM_STATE";
    const char skipName[] = "_NET_WM_STATE_SKIP_TASKBAR";
    const xcb_intern_atom_cookie_t stateCookie =
        xcb_intern_atom(connection, 0, sizeof stateName - 1, stateName);
    const xcb_intern_atom_cookie_t skipCookie =
        xcb_intern_atom(connection, 0, sizeof skipName - 1, skipName);
    xcb_intern_atom_reply_t* state = xcb_intern_atom_reply(connection, stateCookie, nullptr);
    xcb_intern_atom_reply_t* skip = xcb_intern_atom_reply(connection, skipCookie, nullptr);
    if (state && skip)
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state->atom, XCB_ATOM_ATOM, 32, 1,
                            &skip->atom);
    std::free(state);
    std::free(skip);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

void presentAsFrame(QWidget* window)
{
    // Qt gives a plain top-level widget the role of a filler, which screen readers do not
    // announce as a window.
    static const bool installed = [] {
        QAccessible::installFactory(frameAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    window->setProperty(kFrameProperty, true);
}

} // namespace ui
