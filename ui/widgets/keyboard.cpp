// SPDX-License-Identifier: MIT
#include "ui/widgets/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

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
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

class MenuKeys : public QObject
{
public:
    explicit MenuKeys(QMenuBar* bar) : QObject(bar), m_bar(bar)
    {
        // Keys go to the focused control: only the application sees them all first.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride && type != QEvent::MouseButtonPress &&
            type != QEvent::WindowDeactivate)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != m_bar->window())
            return false;
        // A click, or Alt+Tab to another window, and the Alt was not alone.
        if (type == QEvent::MouseButtonPress || type == QEvent::WindowDeactivate) {
            m_altAlone = false;
            return false;
        }
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool bare = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (m_entering)
            return false;
        if (key->key() == Qt::Key_F10 && bare) {
            // Qt asks first whether a shortcut may have the key; the press then opens.
            if (type == QEvent::KeyPress)
                openFirstMenu();
            return true;
        }
        if (type == QEvent::ShortcutOverride)
            return false;
        if (key->key() == Qt::Key_Alt) {
            // Whether the press itself counts among the modifiers depends on the platform.
            if (type == QEvent::KeyPress && !key->isAutoRepeat())
                m_altAlone = (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
            if (type == QEvent::KeyRelease && m_altAlone) {
                m_altAlone = false;
                openFirstMenu();
                return true;
            }
            return false;
        }
        if (type == QEvent::KeyPress)
            m_altAlone = false;
        return false;
    }

private:
    // The bar's own way in, which Qt takes on a lone Alt where the style navigates menus by
    // the keyboard: the bar takes the focus and gives it back when its menus close. Opened
    // without it, the menus leave the focus in the window, and on each move to the next menu
    // Qt hands the focus back to that control for a moment, which a screen reader then
    // presents in place of the menu's first item.
    void enterKeyboardNavigation()
    {
        if (m_bar->hasFocus())
            return;
        m_entering = true;
        // A key event of a modifier key reports that modifier as changed: this press is of
        // Alt alone.
        QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(m_bar->window(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(m_bar->window(), &release);
        m_entering = false;
    }

    void openFirstMenu()
    {
        const QList<QAction*> titles = m_bar->actions();
        if (titles.isEmpty() || !titles.first()->menu())
            return;
        QMenu* menu = titles.first()->menu();
        enterKeyboardNavigation();
        m_bar->setActiveAction(titles.first());
        const QList<QAction*> items = menu->actions();
        const auto item = std::find_if(items.begin(), items.end(), [](const QAction* action) {
            return action->isEnabled() && action->isVisible() && !action->isSeparator();
        });
        if (item != items.end())
            menu->setActiveAction(*item);
    }

    QPointer<QMenuBar> m_bar;
    bool m_altAlone = false;
    bool m_entering = false;
};

class ArrowKeys : public QObject
{
public:
    explicit ArrowKeys(QButtonGroup* group) : QObject(group), m_group(group)
    {
        m_buttons = group->buttons();
        // Top to bottom as the window shows them, whichever container holds each one.
        std::stable_sort(m_buttons.begin(), m_buttons.end(),
                         [](const QAbstractButton* a, const QAbstractButton* b) {
                             const QPoint pa = a->mapTo(a->window(), QPoint());
                             const QPoint pb = b->mapTo(b->window(), QPoint());
                             return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
                         });
        for (QAbstractButton* button : std::as_const(m_buttons))
            button->installEventFilter(this);
        connect(group, &QButtonGroup::buttonToggled, this, &ArrowKeys::keepOneTabStop);
        keepOneTabStop();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        int step = 0;
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right)
            step = 1;
        else if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left)
            step = -1;
        if (step == 0)
            return false;
        const auto count = static_cast<int>(m_buttons.size());
        int index = static_cast<int>(m_buttons.indexOf(static_cast<QAbstractButton*>(watched)));
        for (int tried = 1; tried < count; ++tried) {
            index = (index + step + count) % count;
            QAbstractButton* next = m_buttons.at(index);
            if (next->isEnabled() && next->isVisibleTo(next->window())) {
                // Selected first, so that the focus arrives on a selected button.
                next->click();
                next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                break;
            }
        }
        return true;
    }

private:
    void keepOneTabStop()
    {
        QAbstractButton* entry = m_group->checkedButton();
        if (!entry && !m_buttons.isEmpty())
            entry = m_buttons.first();
        for (QAbstractButton* button : std::as_const(m_buttons))
            button->setFocusPolicy(button == entry ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QButtonGroup* m_group;
    QList<QAbstractButton*> m_buttons;
};

constexpr char kOwnFocusPolicy[] = "soravelOwnFocusPolicy";

bool showsWithin(const QWidget* control, const QWidget* area)
{
    const QRect where(control->mapTo(area, QPoint()), control->size());
    return area->rect().contains(where);
}

QWidget* firstInTabOrder(QWidget* window)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window))
            return w;
    }
    return nullptr;
}

} // namespace

void keepFocusOnWhatShows(QWidget* area)
{
    QWidget* window = area->window();
    bool returned = false;
    const QList<QWidget*> controls = area->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QVariant own = control->property(kOwnFocusPolicy);
        const bool shows = showsWithin(control, area);
        if (!shows && !own.isValid() && control->focusPolicy() != Qt::NoFocus) {
            control->setProperty(kOwnFocusPolicy, static_cast<int>(control->focusPolicy()));
            const bool hadFocus = control->hasFocus();
            control->setFocusPolicy(Qt::NoFocus);
            if (hadFocus)
                window->setFocus(Qt::OtherFocusReason);
        } else if (shows && own.isValid()) {
            control->setFocusPolicy(static_cast<Qt::FocusPolicy>(own.toInt()));
            control->setProperty(kOwnFocusPolicy, QVariant());
            returned = true;
        }
    }
    if (returned && window->focusWidget() == window) {
        if (QWidget* first = firstInTabOrder(window))
            first->setFocus(Qt::TabFocusReason);
    }
}

void openMenusFromKeyboard(QMenuBar* bar)
{
    new MenuKeys(bar);
}

void selectWithArrowKeys(QButtonGroup* group)
{
    new ArrowKeys(group);
}

void pressFocusedButtonsOnEnter(QApplication& app)
{
    app.installEventFilter(new EnterPressesButton(&app));
}

} // namespace ui
