// SPDX-License-Identifier: MIT
#pragma once

class QObject;
class QString;

namespace ui {

// Asks screen readers to speak `text` when they are next idle, without moving the focus:
// news that no control's change shows, such as a countdown starting or nearing its end.
// `source` is the object it concerns. Qt before 6.8 has no announcements: nothing happens.
void announce(QObject* source, const QString& text);

} // namespace ui
