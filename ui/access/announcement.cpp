// SPDX-License-Identifier: MIT
#include "ui/access/announcement.h"
#include "ui/access/screen_reader.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <utility>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessible>
#include <QAccessibleAnnouncementEvent>
#endif

namespace ui {

namespace {

// Long enough for a window manager to grant the activation, short enough to be heard as
// part of what caused it.
constexpr int kLongestWaitMs = 600;

void sayNow(QWidget* window, const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    announce(window, text);
#else
    tell(window, text);
#endif
}

// Says the text once the window has been activated, or once the wait is over.
class WhenActive : public QObject
{
public:
    WhenActive(QWidget* window, QString text)
        : QObject(window), m_window(window), m_text(std::move(text))
    {
        window->installEventFilter(this);
        m_wait.setSingleShot(true);
        connect(&m_wait, &QTimer::timeout, this, &WhenActive::say);
        m_wait.start(kLongestWaitMs);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // After the window's own handling: the focus is set by then, and reported first.
        if (event->type() == QEvent::WindowActivate)
            m_wait.start(0);
        return false;
    }

private:
    void say()
    {
        if (m_window)
            sayNow(m_window, m_text);
        deleteLater();
    }

    QPointer<QWidget> m_window;
    QString m_text;
    QTimer m_wait;
};

} // namespace

void announce(QObject* source, const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(source);
    Q_UNUSED(text);
#endif
}

void announceOrTell(QWidget* window, const QString& text)
{
    if (window->isActiveWindow() || !window->isVisible())
        sayNow(window, text);
    else
        new WhenActive(window, text);
}

} // namespace ui
