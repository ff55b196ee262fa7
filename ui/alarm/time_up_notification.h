// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace ui {

// The desktop's notification that the time is up, one at a time: on Linux a freedesktop
// notification (org.freedesktop.Notifications) that offers もう一度 (again) and 止める (stop)
// where the server shows actions and stays until it is withdrawn where the server lets it;
// on Windows a balloon from an icon in the notification area, which is there only while the
// notification is. Without a session bus or a server nothing is shown and nothing waits; a
// withdrawal still under way when the notification is destroyed is waited for, briefly, so
// that it reaches the server even when the process ends right after.
class TimeUpNotification : public QObject
{
    Q_OBJECT
public:
    explicit TimeUpNotification(QWidget* window);
    ~TimeUpNotification() override;

    // Shows the notification, in place of the last one if that is still there.
    void show(const QString& summary, const QString& body);
    // Takes it away; nothing happens when it is not there.
    void withdraw();

signals:
    void againChosen();
    void stopChosen();
    // By the user, on the notification itself.
    void dismissed();
    // The notification or its icon was clicked (Windows).
    void clicked();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ui
