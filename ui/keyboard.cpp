// SPDX-License-Identifier: MIT
#include "keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>

namespace ui {

namespace {

// Two event filters change how keys act. The first sits on the application, follows Alt from press
// to release in m_altAlone, and opens the bar's first menu on a bare F10 or a lone Alt. The second
// sits on the buttons of a group, turns an arrow press into a click and a focus move, and after a
// toggle sets the focus policies anew, so that one button stays in the Tab order. Each filter is a
// child of the bar or group it serves and goes with it.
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
        // The application's filter also gets events for objects that are not widgets and for other
        // windows; those must neither touch the flag nor open this bar's menu.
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
        // Shift+F10 is not bare and goes on as an ordinary key. A bare F10 is consumed as
        // override, press and release, so the focused control sees none of them.
        if (key->key() == Qt::Key_F10 && bare) {
            // Qt asks first whether a shortcut may have the key; the press then opens.
            if (type == QEvent::KeyPress)
                openFirstMenu();
            return true;
        }
        if (type == QEvent::ShortcutOverride)
            return false;
        // A press with Ctrl held leaves the flag false. Repeats are skipped: otherwise Alt held
        // through a click would set it again, and the release would open the menu.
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
    void openFirstMenu()
    {
        const QList<QAction*> titles = m_bar->actions();
        if (titles.isEmpty() || !titles.first()->menu())
            return;
        QMenu* menu = titles.first()->menu();
        // Making the title active pops its menu up; the item is marked after that. Where no item
        // can be chosen, the menu opens with none marked.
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
};

class ArrowKeys : public QObject
{
public:
    explicit ArrowKeys(QButtonGroup* group) : QObject(group), m_group(group)
    {
        // The list and its order are taken once: the buttons must be in the group and in place
        // before this runs, and one added later gets no arrow keys.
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
        // With three buttons, Up from index 0 gives (0 - 1 + 3) % 3 = 2; adding count keeps the
        // remainder from going negative. Stopping before count tries means the starting button is
        // not clicked again, even when the others are disabled or hidden.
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
        // ClickFocus takes a button out of the Tab order, while the mouse and setFocus still reach
        // it.
        for (QAbstractButton* button : std::as_const(m_buttons))
            button->setFocusPolicy(button == entry ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QButtonGroup* m_group;
    QList<QAbstractButton*> m_buttons;
};

} // namespace

void openMenusFromKeyboard(QMenuBar* bar)
{
    new MenuKeys(bar);
}

void selectWithArrowKeys(QButtonGroup* group)
{
    new ArrowKeys(group);
}

} // namespace ui
