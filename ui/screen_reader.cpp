// SPDX-License-Identifier: MIT
#include "screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

constexpr char kNoticeName[] = "soravelNotice";
// Long enough for a screen reader to ask the notice for its text while it is still there.
constexpr int kNoticeShownMs = 3000;

QAccessibleInterface* noticeAccessible(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->objectName() != QLatin1String(kNoticeName))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Notification);
}

constexpr char kCaptionProperty[] = "soravelCaption";
constexpr char kUnitProperty[] = "soravelUnit";

// The caption and the unit are found by name beside the value, so that neither is held
// past its life.
QString captionText(const QWidget* label, const char* property)
{
    const QString name = label->property(property).toString();
    const QLabel* other =
        name.isEmpty() || !label->parentWidget()
            ? nullptr
            : label->parentWidget()->findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
    return other ? other->text() : QString();
}

class CaptionedValue : public QAccessibleWidget
{
public:
    explicit CaptionedValue(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QStringList parts{captionText(widget(), kCaptionProperty),
                          static_cast<const QLabel*>(widget())->text(),
                          captionText(widget(), kUnitProperty)};
        parts.removeAll(QString());
        return parts.join(QLatin1Char(' '));
    }
};

QAccessibleInterface* captionedAccessible(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (!label || !label->property(kCaptionProperty).isValid())
        return nullptr;
    return new CaptionedValue(label);
}

constexpr char kDescriptionProperty[] = "soravelDescription";

// A menu item as Qt presents one (name, role, state, place, the press action), with the
// description that Qt's own leaves out.
class DescribedMenuItem : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    DescribedMenuItem(QMenu* menu, QAction* item) : m_menu(menu), m_item(item) {}

    bool isValid() const override { return m_menu && m_item; }
    QObject* object() const override { return m_item; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_menu);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return QString(m_item->text()).remove(QLatin1Char('&'));
        case QAccessible::Description:
            return m_item->property(kDescriptionProperty).toString();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        return m_menu->actionGeometry(m_item).translated(m_menu->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !m_menu->isVisible() || !m_item->isVisible();
        s.focused = m_menu->activeAction() == m_item;
        s.disabled = !m_item->isEnabled();
        s.checkable = m_item->isCheckable();
        s.checked = m_item->isChecked();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_item->isEnabled())
            m_item->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_item;
};

QAccessibleInterface* describedMenuItemAccessible(const QString&, QObject* object)
{
    auto* item = qobject_cast<QAction*>(object);
    if (!item || !item->property(kDescriptionProperty).isValid())
        return nullptr;
    const QList<QObject*> holders = item->associatedObjects();
    for (QObject* holder : holders) {
        if (auto* menu = qobject_cast<QMenu*>(holder))
            return new DescribedMenuItem(menu, item);
    }
    return nullptr;
}

// Qt keeps the accessible object it made first, and makes one for every change a widget
// reports, from its construction on: before the factory could know the widget. The next one
// asked for comes from the factories.
void renewAccessible(QObject* object)
{
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// Tab into a box selects all its text, and Qt reports that selection and the caret of the
// box before the focus itself. A screen reader that follows the caret then takes the box as
// presented already: for an empty box, whose selection is empty, it says nothing at all.
// An empty box is given the focus without the selection, which has nothing to select.
class EmptyBoxFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        auto* box = static_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!box->text().isEmpty() || !box->inputMask().isEmpty() ||
            (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
             reason != Qt::ShortcutFocusReason))
            return false;
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(box, &plain);
        return true;
    }
};

} // namespace

void tell(QWidget* window, const QString& text)
{
    static const bool installed = [] {
        QAccessible::installFactory(noticeAccessible);
        return true;
    }();
    Q_UNUSED(installed);

    auto* notice = window->findChild<QWidget*>(QLatin1String(kNoticeName));
    if (!notice) {
        notice = new QWidget(window);
        notice->setObjectName(QLatin1String(kNoticeName));
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setFocusPolicy(Qt::NoFocus);
        notice->setGeometry(0, 0, 1, 1);
        renewAccessible(notice);
        auto* hideTimer = new QTimer(notice);
        hideTimer->setSingleShot(true);
        hideTimer->setInterval(kNoticeShownMs);
        QObject::connect(hideTimer, &QTimer::timeout, notice, &QWidget::hide);
    }
    // Screen readers read a notification when it appears: each text appears anew.
    notice->hide();
    notice->setAccessibleName(text);
    notice->show();
    notice->findChild<QTimer*>()->start();
}

void nameWithCaption(QLabel* value, QLabel* caption, QLabel* unit)
{
    static const bool installed = [] {
        QAccessible::installFactory(captionedAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    value->setProperty(kCaptionProperty, caption ? caption->objectName() : QString());
    value->setProperty(kUnitProperty, unit ? unit->objectName() : QString());
    renewAccessible(value);
    if (caption)
        caption->setBuddy(value);
}

void describeMenuItem(QAction* item, const QString& description)
{
    static const bool installed = [] {
        QAccessible::installFactory(describedMenuItemAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    item->setProperty(kDescriptionProperty, description);
    renewAccessible(item);
}

void presentEmptyBoxOnFocus(QLineEdit* box)
{
    box->installEventFilter(new EmptyBoxFocus(box));
}

} // namespace ui
