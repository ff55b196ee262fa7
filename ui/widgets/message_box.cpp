// SPDX-License-Identifier: MIT
#include "ui/widgets/message_box.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace ui {

namespace {

MessageResponder& responder()
{
    static MessageResponder instance;
    return instance;
}

// The boxes open now, innermost last.
QList<QPointer<QMessageBox>>& openBoxes()
{
    static QList<QPointer<QMessageBox>> boxes;
    return boxes;
}

} // namespace

void setMessageResponder(MessageResponder r)
{
    responder() = std::move(r);
}

Answer messageBox(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
                  Icon icon)
{
    if (const MessageResponder& answer = responder())
        return answer(MessageRequest{text, title, buttons, icon});

    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, title,
                    shown, QMessageBox::NoButton, parent);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The screen reader of the desktops that have Qt 6.8 (Orca 48) reads out a box's
    // description as its text and none of its labels, which it takes for words between
    // spaces. Orca 43, beside Qt 6.4, reads the labels, and the description after them.
    box.setAccessibleDescription(shown);
#endif
    // The words on the buttons stay Japanese whatever locale the desktop runs in.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    if (buttons == Buttons::OkCancel) {
        QPushButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        box.setEscapeButton(ok);
    }
    openBoxes().append(&box);
    box.exec();
    openBoxes().removeAll(&box);
    return box.clickedButton() == ok ? Answer::Ok : Answer::Cancel;
}

void closeMessageBox(QWidget* parent)
{
    const QList<QPointer<QMessageBox>>& boxes = openBoxes();
    for (auto box = boxes.crbegin(); box != boxes.crend(); ++box)
        if (*box && (*box)->parentWidget() == parent) {
            (*box)->escapeButton()->click();
            return;
        }
}

} // namespace ui
