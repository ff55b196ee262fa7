// SPDX-License-Identifier: MIT
#pragma once

class QAction;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

// What a screen reader needs beyond the roles and names Qt gives every control.
namespace ui {

// Has a screen reader say `text` at once, wherever the focus is and without moving it: the
// window shows a notice that reaches screen readers as a notification, which they read out
// when it appears, and that draws nothing on the screen. Nothing is said while the window
// is hidden.
void tell(QWidget* window, const QString& text);

// Has screen readers present an empty text box each time Tab brings the focus to it, the
// first time as well.
void presentEmptyBoxOnFocus(QLineEdit* box);

// Makes a label that shows a value reach screen readers under the caption that says what the
// value is, and with its unit: "現在の時刻 15:11:13", "59 秒". Either may be left out; both
// lie beside the value, in the same container, under names of their own. The caption labels
// the value (its buddy), and the name follows the value as it changes.
void nameWithCaption(QLabel* value, QLabel* caption, QLabel* unit = nullptr);

// Has a menu item reach screen readers with a description, which they read after its name
// and state as they read a control's accessible description; Qt gives menu items none.
void describeMenuItem(QAction* item, const QString& description);

} // namespace ui
