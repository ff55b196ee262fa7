// SPDX-License-Identifier: MIT
#pragma once

class QObject;
class QString;
class QWidget;

namespace ui {

// Asks screen readers to speak `text` when they are next idle, without moving the focus:
// news that no control's change shows, such as a countdown starting or nearing its end.
// `source` is the object it concerns. Qt before 6.8 has no announcements: nothing happens.
void announce(QObject* source, const QString& text);

// The same news about one of the program's windows, said once whatever the Qt: through an
// announcement where Qt has them, and before Qt 6.8 through the window's notice (ui::tell).
// A window that is not active yet (a message box over it has just closed, or it has just
// been asked to come forward) is waited for, a moment at most: a screen reader presents the
// window and its focused control as it comes forward, and would cut short whatever was said
// before.
void announceOrTell(QWidget* window, const QString& text);

} // namespace ui
