// SPDX-License-Identifier: MIT
#include "ui/access/screen_reader.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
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

// Text that nobody edits or selects, shown in one piece over the whole of its control: what a
// screen reader reads as the control's text (its review of the screen, line by line), apart
// from the name that introduces the control.
class ReadOnlyText : public QAccessibleTextInterface
{
public:
    virtual QString shownText() const = 0;
    virtual QRect shownRect() const = 0;

    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    QRect characterRect(int) const override { return shownRect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

class CaptionedValue : public QAccessibleWidget, public ReadOnlyText
{
public:
    explicit CaptionedValue(QWidget* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QStringList parts{captionText(widget(), kCaptionProperty), shownText(),
                          captionText(widget(), kUnitProperty)};
        parts.removeAll(QString());
        return parts.join(QLatin1Char(' '));
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString shownText() const override { return static_cast<const QLabel*>(widget())->text(); }
    QRect shownRect() const override { return rect(); }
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

constexpr char kStepsBoxProperty[] = "soravelStepsBox";

// A screen reader speaks a scroll bar's value as a bare number, and a spin button's as the
// text it shows: "3 分".
class MinutesStepper : public QAccessibleWidget,
                       public QAccessibleValueInterface,
                       public ReadOnlyText
{
public:
    explicit MinutesStepper(QScrollBar* stepper) : QAccessibleWidget(stepper, QAccessible::SpinBox)
    {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return minutes(); }
    void setCurrentValue(const QVariant& value) override { stepper()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return stepper()->maximum(); }
    QVariant minimumValue() const override { return stepper()->minimum(); }
    QVariant minimumStepSize() const override { return stepper()->singleStep(); }

    QString shownText() const override
    {
        return QString::number(minutes()) + QStringLiteral(" 分");
    }
    QRect shownRect() const override { return rect(); }

private:
    QScrollBar* stepper() const { return static_cast<QScrollBar*>(widget()); }

    // What the box holds, as the scroll bar would write it; the scroll bar's own place while
    // the box holds no such number.
    int minutes() const
    {
        const auto* box = qvariant_cast<QLineEdit*>(widget()->property(kStepsBoxProperty));
        bool ok = false;
        const int typed = box ? box->text().trimmed().toInt(&ok) : 0;
        if (ok && typed >= stepper()->minimum() && typed <= stepper()->maximum())
            return typed;
        return stepper()->value();
    }
};

QAccessibleInterface* stepperAccessible(const QString&, QObject* object)
{
    auto* stepper = qobject_cast<QScrollBar*>(object);
    if (!stepper || !stepper->property(kStepsBoxProperty).isValid())
        return nullptr;
    return new MinutesStepper(stepper);
}

constexpr char kGroupCaptionProperty[] = "soravelGroupCaption";
constexpr char kEnteredGroupProperty[] = "soravelEnteredGroup";

// An option button of a named group. Screen readers say the group's name wherever the
// button is labelled by it, which Qt has every button of a titled frame be: at every step
// from button to button, then. The name is said once, on entering the group: where the
// frame holds the buttons as the focus enters it, and otherwise as the label of the button
// the focus enters on.
class GroupOption : public QAccessibleWidget
{
public:
    explicit GroupOption(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action != toggleAction()) {
            QAccessibleWidget::doAction(action);
        } else if (widget()->isEnabled()) {
            button()->setFocus();
            button()->click();
        }
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found =
            QAccessibleWidget::relations(match);
        // Qt labels a control by the titled frame it lies in.
        found.removeIf([](const auto& relation) {
            return relation.second == QAccessible::Label &&
                   qobject_cast<QGroupBox*>(relation.first->object());
        });
        // A frame the buttons lie in is said on entering it anyway, as what the focus is in.
        auto* caption = qvariant_cast<QGroupBox*>(widget()->property(kGroupCaptionProperty));
        if ((match & QAccessible::Label) && caption && !caption->isAncestorOf(widget()) &&
            widget()->property(kEnteredGroupProperty).toBool()) {
            if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(caption))
                found.append({label, QAccessible::Label});
        }
        return found;
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* groupOptionAccessible(const QString&, QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || !button->property(kGroupCaptionProperty).isValid())
        return nullptr;
    return new GroupOption(button);
}

// Qt keeps the accessible object it made first, and makes one for every change a widget
// reports, from its construction on: before the factory could know the widget. The next one
// asked for comes from the factories.
void renewAccessible(QObject* object)
{
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void installOnce(QAccessible::InterfaceFactory factory)
{
    static QList<QAccessible::InterfaceFactory> installed;
    if (installed.contains(factory))
        return;
    installed.append(factory);
    QAccessible::installFactory(factory);
}

// Tab into a box selects all its text, and Qt reports that selection and the caret of the
// box before the focus itself. A screen reader that follows the caret then reads the text
// before it names the box, and says "selected" twice; for an empty box, whose selection is
// empty, it takes the box as presented already and says nothing at all. So the box is given
// the focus first, and its text is selected as Tab selects it once the focus is reported.
class BoxFocusFirst : public QObject
{
public:
    explicit BoxFocusFirst(QLineEdit* box) : QObject(box)
    {
        m_select.setSingleShot(true);
        m_select.setInterval(0);
        connect(&m_select, &QTimer::timeout, box, &QLineEdit::selectAll);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        auto* box = static_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!box->inputMask().isEmpty() ||
            (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
             reason != Qt::ShortcutFocusReason))
            return false;
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(box, &plain);
        if (!box->text().isEmpty() && !box->hasSelectedText())
            m_select.start();
        return true;
    }

private:
    QTimer m_select;
};

constexpr char kFrameProperty[] = "soravelPresentAsFrame";

QAccessibleInterface* frameAccessible(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow() || !widget->property(kFrameProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void tell(QWidget* window, const QString& text)
{
    installOnce(noticeAccessible);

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
    installOnce(captionedAccessible);
    value->setProperty(kCaptionProperty, caption ? caption->objectName() : QString());
    value->setProperty(kUnitProperty, unit ? unit->objectName() : QString());
    renewAccessible(value);
    if (caption)
        caption->setBuddy(value);
}

void presentAsFrame(QWidget* window)
{
    // Qt gives a plain top-level widget the role of a filler, which screen readers do not
    // announce as a window.
    installOnce(frameAccessible);
    window->setProperty(kFrameProperty, true);
}

void describeMenuItem(QAction* item, const QString& description)
{
    installOnce(describedMenuItemAccessible);
    item->setProperty(kDescriptionProperty, description);
    renewAccessible(item);
}

void presentBoxOnFocus(QLineEdit* box)
{
    box->installEventFilter(new BoxFocusFirst(box));
}

void presentAsMinutesStepper(QScrollBar* stepper, QLineEdit* box)
{
    installOnce(stepperAccessible);
    stepper->setProperty(kStepsBoxProperty, QVariant::fromValue(box));
    renewAccessible(stepper);
}

void nameGroupOnEntry(QButtonGroup* group, QGroupBox* caption)
{
    installOnce(groupOptionAccessible);
    const QList<QAbstractButton*> buttons = group->buttons();
    for (QAbstractButton* button : buttons) {
        button->setProperty(kGroupCaptionProperty, QVariant::fromValue(caption));
        button->setProperty(kEnteredGroupProperty, true);
        renewAccessible(button);
    }
    // Before the focus is reported, which is when screen readers ask.
    QObject::connect(qApp, &QApplication::focusChanged, group, [group](QWidget* old, QWidget* now) {
        auto* button = qobject_cast<QAbstractButton*>(now);
        if (!button || button->group() != group)
            return;
        auto* came = qobject_cast<QAbstractButton*>(old);
        button->setProperty(kEnteredGroupProperty, !came || came->group() != group);
    });
}

FocusNote::FocusNote(QObject* parent) : QObject(parent) {}

FocusNote::~FocusNote()
{
    lower();
}

void FocusNote::raise(const QString& note)
{
    m_note = note;
    if (!m_watch)
        m_watch = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { follow(now); });
    restore();
    follow(QApplication::focusWidget());
}

void FocusNote::lower()
{
    disconnect(m_watch);
    m_watch = {};
    m_note.clear();
    restore();
}

void FocusNote::follow(QWidget* now)
{
    if (now == m_described)
        return;
    restore();
    if (!now || now->isWindow() || m_note.isEmpty())
        return;
    m_described = now;
    m_own = now->accessibleDescription();
    now->setAccessibleDescription(m_own.isEmpty() ? m_note : m_note + u'\n' + m_own);
}

void FocusNote::restore()
{
    if (m_described)
        m_described->setAccessibleDescription(m_own);
    m_described = nullptr;
    m_own.clear();
}

} // namespace ui
