// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;

namespace Ui {
class Form3;
}

namespace logic {
class CostCalculator;
struct CalculationOutcome;
struct CostChoices;
} // namespace logic

// The cost simulator's window: it reads its controls, hands them to the calculator that
// outlives it, shows the calculator's messages and writes its result.
class Form3 : public QWidget
{
    Q_OBJECT
public:
    explicit Form3(logic::CostCalculator& calculator, QWidget* parent = nullptr);
    ~Form3() override;

private slots:
    void onCommand2Clicked();
    void onCommand1Clicked();

private:
    logic::CostChoices choices() const;
    void present(const logic::CalculationOutcome& outcome, QLineEdit* resultBox,
                 const QString& caption, const QString& unit);

    std::unique_ptr<Ui::Form3> ui;
    logic::CostCalculator& m_calculator;
};
