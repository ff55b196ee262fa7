// SPDX-License-Identifier: MIT
#pragma once

class QString;

namespace ui {

// Posts a desktop notification (org.freedesktop.Notifications) with an alarm sound hint, for
// desktops where the bell alone is silent. Without a session bus or notification server
// nothing happens; the call never waits for an answer.
void notifyTimeUp(const QString& summary, const QString& body);

} // namespace ui
