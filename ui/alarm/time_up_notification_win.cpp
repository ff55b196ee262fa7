// SPDX-License-Identifier: MIT
// The notification on Windows: a balloon from an icon in the notification area (a toast on
// Windows 10 and 11). The icon is there only while the notification is.
#include "ui/alarm/time_up_notification.h"

#include "ui/widgets/pictures.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

namespace ui {

struct TimeUpNotification::Private
{
    QWidget* window = nullptr;
    QSystemTrayIcon* icon = nullptr;
};

TimeUpNotification::TimeUpNotification(QWidget* window)
    : QObject(window), d(std::make_unique<Private>())
{
    d->window = window;
}

TimeUpNotification::~TimeUpNotification() = default;

void TimeUpNotification::show(const QString& summary, const QString& body)
{
    if (!d->icon) {
        QIcon icon = QApplication::windowIcon();
        if (icon.isNull())
            icon = programIcon(d->window->devicePixelRatioF());
        d->icon = new QSystemTrayIcon(icon, this);
        d->icon->setToolTip(summary);
        connect(d->icon, &QSystemTrayIcon::messageClicked, this, &TimeUpNotification::clicked);
        connect(d->icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick)
                        emit clicked();
                });
    }
    d->icon->show();
    d->icon->showMessage(summary, body, QSystemTrayIcon::Information, 60'000);
}

void TimeUpNotification::withdraw()
{
    if (!d->icon)
        return;
    // Gone from the notification area at once; the object may be the one whose click
    // answered, so it goes later.
    d->icon->hide();
    d->icon->deleteLater();
    d->icon = nullptr;
}

} // namespace ui
