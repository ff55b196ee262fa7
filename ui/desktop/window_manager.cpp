// SPDX-License-Identifier: MIT
#include "ui/desktop/window_manager.h"

#include "ui/access/screen_reader.h"
#include "ui/desktop/window_manager_native.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

void setStaysOnTop(QWidget* window, bool onTop)
{
    if (native::setStaysOnTop(window, onTop))
        return;
    // On the QWindow this only sends _NET_WM_STATE_ABOVE; QWidget::setWindowFlag would
    // unmap the window and map a new one.
    window->winId();
    window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

namespace {

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

bool offerStayingOnTop(QAbstractButton* checkBox, QAction* menuItem)
{
    // A Wayland client has no way to ask for it: the compositor alone stacks windows, and
    // only its own window menu (where it has one) keeps a window above.
    if (!onWayland())
        return true;
    const QString why = QStringLiteral(
        "Wayland のデスクトップでは、プログラムからウィンドウを常に手前に表示できません。"
        "デスクトップのウィンドウ メニューに同じ機能があれば、そちらをお使いください。");
    checkBox->setEnabled(false);
    checkBox->setToolTip(why);
    checkBox->setAccessibleDescription(why);
    menuItem->setEnabled(false);
    menuItem->setToolTip(why);
    const QList<QObject*> holders = menuItem->associatedObjects();
    for (QObject* holder : holders) {
        if (auto* menu = qobject_cast<QMenu*>(holder))
            menu->setToolTipsVisible(true);
    }
    describeMenuItem(menuItem, why);
    return false;
}

void bringForward(QWidget* window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void activate(QWidget* window)
{
    bringForward(window);
    // Activation is the window manager's to grant and arrives later, if at all.
    QTimer::singleShot(250, window, [w = QPointer<QWidget>(window)] {
        if (w && !w->isActiveWindow() && !native::askForActivation(w))
            QApplication::alert(w);
    });
}

void keepAskingForAttention(QWidget* window, bool on)
{
    if (native::keepAskingForAttention(window, on))
        return;
    // Elsewhere the window manager's mark stays until the window is activated.
    if (on && !native::askForActivation(window))
        QApplication::alert(window, 0);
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
    native::keepOutOfTaskbar(window);
}

} // namespace ui
