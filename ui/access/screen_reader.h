// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

// What a screen reader needs beyond the roles and names Qt gives every control.
namespace ui {

// Has a screen reader say `text` at once, wherever the focus is and without moving it: the
// window shows a notice that reaches screen readers as a notification, which they read out
// when it appears, and that draws nothing on the screen. Nothing is said while the window
// is hidden.
void tell(QWidget* window, const QString& text);

// Has screen readers present a text box each time Tab brings the focus to it, the first time
// as well: its name first, then its text, selected as Tab selects it.
void presentBoxOnFocus(QLineEdit* box);

// Makes a label that shows a value reach screen readers under the caption that says what the
// value is, and with its unit: "現在の時刻 15:11:13", "59 秒". Either may be left out; both
// lie beside the value, in the same container, under names of their own. The caption labels
// the value (its buddy), and the name follows the value as it changes. Its text stays the
// value alone, which is what a screen reader reviewing the window line by line reads beside
// the caption and the unit.
void nameWithCaption(QLabel* value, QLabel* caption, QLabel* unit = nullptr);

// Makes a top-level window that is neither a dialog nor a main window reach screen readers
// as a frame announced by its title. Call before the window's contents are set up.
void presentAsFrame(QWidget* window);

// Has a menu item reach screen readers with a description, which they read after its name
// and state as they read a control's accessible description; Qt gives menu items none.
void describeMenuItem(QAction* item, const QString& description);

// Presents a scroll bar that steps the minutes of a box as what it is to a screen reader,
// a spin button (under the scroll bar's own name) whose value is the box's minutes with
// their unit, "3 分", as the box holds them: the scroll bar itself only ever writes into
// the box.
void presentAsMinutesStepper(QScrollBar* stepper, QLineEdit* box);

// Has screen readers name a group of option buttons by `caption` when the focus enters the
// group, and not again while it moves from button to button inside it, whether the frame
// `caption` holds the buttons or only lies under them.
void nameGroupOnEntry(QButtonGroup* group, QGroupBox* caption);

// While raised, the control that holds the focus, in any of the program's windows, carries
// a note in front of its own accessible description, so that a screen reader asked where
// the user is (Orca's where-am-I) says it too; the control's own description comes back
// when the focus moves on and when the note is lowered. Windows themselves are left alone.
class FocusNote : public QObject
{
public:
    explicit FocusNote(QObject* parent = nullptr);
    ~FocusNote() override;

    void raise(const QString& note);
    void lower();
    bool isRaised() const { return !m_note.isEmpty(); }

private:
    void follow(QWidget* now);
    void restore();

    QString m_note;
    QPointer<QWidget> m_described;
    QString m_own;
    QMetaObject::Connection m_watch;
};

} // namespace ui
