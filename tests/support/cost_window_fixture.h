// SPDX-License-Identifier: MIT
// The cost window's controls by their roles (form3.h has the legend of the names).
#pragma once

#include "support/main_window_fixture.h"

#include <QLineEdit>
#include <QPushButton>

// The upper 計算: the period cost from the cigarettes a day.
inline QPushButton* upperCalculate(QWidget* w)
{
    return control<QPushButton>(*w, QStringLiteral("Command2"));
}
// The lower 計算: the cigarettes a day the target amount allows.
inline QPushButton* lowerCalculate(QWidget* w)
{
    return control<QPushButton>(*w, QStringLiteral("Command1"));
}
inline QLineEdit* cigarettesADay(QWidget* w)
{
    return control<QLineEdit>(*w, QStringLiteral("Text2"));
}
inline QLineEdit* periodCost(QWidget* w)
{
    return control<QLineEdit>(*w, QStringLiteral("Text4"));
}
inline QLineEdit* targetAmount(QWidget* w)
{
    return control<QLineEdit>(*w, QStringLiteral("Text1"));
}
inline QLineEdit* cigarettesAllowed(QWidget* w)
{
    return control<QLineEdit>(*w, QStringLiteral("Text3"));
}
