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

// The answer codes the windows compare against.
constexpr int AnswerOk = 1;
constexpr int AnswerCancel = 2;

struct MessageRequest
{
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
};

// Shows a modal box and returns AnswerOk or AnswerCancel. A "\r\n" in the text starts a new
// line. Closing the box with Escape or its close box counts as Cancel when there is one.
int messageBox(QWidget* parent, const QString& text, const QString& title,
               Buttons buttons = Buttons::Ok, Icon icon = Icon::None);

// While set, messageBox() shows nothing and returns what the responder answers.
using MessageResponder = std::function<int(const MessageRequest&)>;
void setMessageResponder(MessageResponder responder);

} // namespace ui
