// SPDX-License-Identifier: MIT
#pragma once

#include "ui/widgets/message_box.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QTest>

#include <optional>

// A box no test answered: the running test fails at once, naming the box, instead of waiting
// for a user who is not there. Cancel is the answer, so the code under test stops short of
// whatever the box would have allowed. Every widget test starts with this in place.
inline ui::Answer failUnscriptedBox(const ui::MessageRequest& request)
{
    const QString what =
        QStringLiteral("message box nobody scripted: [%1] %2").arg(request.title, request.text);
    // UTF-8 everywhere: Windows would turn the Japanese into its ANSI code page, or "?".
    QTest::qFail(qUtf8Printable(what), __FILE__, __LINE__);
    return ui::Answer::Cancel;
}

// Stands in for the user in front of the program's message boxes: records every box the
// program would show and answers each with the next queued answer, or with the standing
// answer once the queue is empty. A box left without an answer fails the test.
class ScriptedAnswers
{
public:
    ScriptedAnswers()
    {
        ui::setMessageResponder([this](const ui::MessageRequest& request) {
            shown.append(request);
            if (!answers.isEmpty())
                return answers.dequeue();
            if (m_everyBox)
                return *m_everyBox;
            return failUnscriptedBox(request);
        });
    }
    ~ScriptedAnswers() { ui::setMessageResponder(failUnscriptedBox); }
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    // For tests that meet any number of boxes and answer them all alike.
    void answerEveryBox(ui::Answer answer) { m_everyBox = answer; }

    QStringList texts() const
    {
        QStringList result;
        for (const ui::MessageRequest& request : shown)
            result.append(request.text);
        return result;
    }

    QList<ui::MessageRequest> shown;
    QQueue<ui::Answer> answers;

private:
    std::optional<ui::Answer> m_everyBox;
};
