// SPDX-License-Identifier: MIT
#include "announcement.h"
#include "screen_reader.h"

#include <QWidget>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessible>
#include <QAccessibleAnnouncementEvent>
#endif

namespace ui {

void announce(QObject* source, const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    // The event can live on the stack: Qt uses it only during this call and does not take
    // ownership.
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(source);
    Q_UNUSED(text);
#endif
}

// The Qt version compiled against decides, not the one running: a 6.7 build goes through tell(),
// since announce() would drop the text there.
void announceOrTell(QWidget* window, const QString& text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    announce(window, text);
#else
    tell(window, text);
#endif
}

} // namespace ui
