// SPDX-License-Identifier: MIT
#pragma once

#include "ui/message_box.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Stands in for the user in front of the program's message boxes: records every box the
// program would show and answers each with the next queued answer (OK when none is queued).
class ScriptedAnswers
{
public:
    ScriptedAnswers()
    {
        ui::setMessageResponder([this](const ui::MessageRequest& request) {
            shown.append(request);
            return answers.isEmpty() ? ui::AnswerOk : answers.dequeue();
        });
    }
    ~ScriptedAnswers() { ui::setMessageResponder({}); }
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    QStringList texts() const
    {
        QStringList result;
        for (const ui::MessageRequest& request : shown)
            result.append(request.text);
        return result;
    }

    QList<ui::MessageRequest> shown;
    QQueue<int> answers;
};
