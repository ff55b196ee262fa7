// SPDX-License-Identifier: MIT
#include "ui/widgets/digit_key_filter.h"

#include <QApplication>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

// Whether a typed character may reach a digits-only box: the ASCII digits, and Enter,
// Backspace and Escape so that those keys keep working.
bool digitFilterPasses(char16_t code)
{
    if (code == 13 || code == 8 || code == 27)
        return true;
    return code >= u'0' && code <= u'9';
}

} // namespace

void DigitKeyFilter::install(QWidget* box)
{
    static DigitKeyFilter* const filter = new DigitKeyFilter(QCoreApplication::instance());
    box->installEventFilter(filter);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhDigitsOnly);
}

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    const QString typed = key->text();
    if (typed.isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
        key->key() == Qt::Key_Delete ||
        (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    for (QChar c : typed) {
        if (!digitFilterPasses(c.unicode())) {
            // Refused with the desktop's error sound, so that nobody types on unaware.
            QApplication::beep();
            return true;
        }
    }
    return false;
}

} // namespace ui
