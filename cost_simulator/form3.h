// SPDX-License-Identifier: MIT
#pragma once

#include "ui_form3.h"

#include <QWidget>

class CostCalculator;
struct CalculationOutcome;
struct CostInputs;

// The cost simulator's window: it reads its controls, hands them to the calculator that
// outlives it, shows the calculator's messages and writes its result.
class Form3 : public QWidget
{
    Q_OBJECT
public:
    explicit Form3(CostCalculator& calculator, QWidget* parent = nullptr);

private slots:
    void onCommand2Clicked();
    void onCommand1Clicked();

private:
    CostInputs inputs() const;
    void present(const CalculationOutcome& outcome, QLineEdit* resultBox);

    Ui::Form3 ui;
    CostCalculator& m_calculator;
};
