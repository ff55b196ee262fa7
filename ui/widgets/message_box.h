// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ui {

// Every question and complaint the program puts to the user goes through here, so that a
// test can stand in for the user and answer it.
enum class Buttons
{
    Ok,
    OkCancel
};
enum class Icon
{
    None,
    Warning
};

// The button the user pressed; OK counts as 1 where the answer is kept as a number.
enum class Answer
{
    Ok = 1,
    Cancel = 2
};

struct MessageRequest
{
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

// Shows a modal box and returns the button pressed. A "\r\n" in the text starts a new line.
// Closing the box with Escape or its close box counts as Cancel when there is one.
Answer messageBox(QWidget* parent, const QString& text, const QString& title,
                  Buttons buttons = Buttons::Ok, Icon icon = Icon::None);

// Closes the box that messageBox() has open for `parent`, if any, as its Escape key would:
// messageBox() returns Cancel where the box has it. For a question that something else has
// answered meanwhile.
void closeMessageBox(QWidget* parent);

// While set, messageBox() shows nothing and returns what the responder answers.
using MessageResponder = std::function<Answer(const MessageRequest&)>;
void setMessageResponder(MessageResponder responder);

} // namespace ui
