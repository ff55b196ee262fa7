// SPDX-License-Identifier: MIT
#include "enter_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {

// Turns a plain Enter press on a focused push button into a click. One filter on the application
// sees events before their receivers; a press that fails a check goes on to its receiver, and one
// that passes ends here.
class EnterPressesButton : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The keypad's Enter comes with KeypadModifier; any other modifier is someone else's.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || button->autoDefault() ||
            button->isDefault())
            return false;
        // Holding Enter clicks once: the repeats are consumed too, but without a click.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void pressFocusedButtonsOnEnter(QApplication& app)
{
    app.installEventFilter(new EnterPressesButton(&app));
}

} // namespace ui
