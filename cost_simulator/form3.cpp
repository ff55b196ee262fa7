// SPDX-License-Identifier: MIT
#include "form3.h"

#include "cost_calculator.h"
#include "ui/digit_key_filter.h"
#include "ui/japanese_ui.h"
#include "ui/message_box.h"

using namespace Qt::StringLiterals;

Form3::Form3(CostCalculator& calculator, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_calculator(calculator)
{
    ui.setupUi(this);
    for (QAbstractButton* price : ui.priceGroup->buttons())
        ui::widenToText(price, ui.Frame1->width() - 2);
    // The period options lie over their frame: they may run past its edge, short of the
    // right-hand column.
    for (QAbstractButton* period : ui.periodGroup->buttons())
        ui::widenToText(period, ui.Label6->x());
    for (QLineEdit* box : {ui.Text1, ui.Text7, ui.Text8})
        ui::DigitKeyFilter::install(box);
    connect(ui.Command2, &QPushButton::clicked, this, &Form3::onCommand2Clicked);
    connect(ui.Command1, &QPushButton::clicked, this, &Form3::onCommand1Clicked);
    ui.Text8->setFocus();
}

CostInputs Form3::inputs() const
{
    CostInputs in;
    const QRadioButton* prices[] = {ui.Option1, ui.Option2, ui.Option3, ui.Option4,
                                    ui.Option5, ui.Option6, ui.Option7, ui.Option8};
    const QRadioButton* periods[] = {ui.Option9,  ui.Option10, ui.Option11, ui.Option12,
                                     ui.Option13, ui.Option14, ui.Option15, ui.Option16};
    for (int i = 0; i < 8; ++i) {
        if (prices[i]->isChecked())
            in.priceOption = 1 + i;
        if (periods[i]->isChecked())
            in.periodOption = 9 + i;
    }
    in.customYen = ui.Text7->text();
    in.customCount = ui.Text8->text();
    in.customDays = ui.Text9->text();
    return in;
}

void Form3::present(const CalculationOutcome& outcome, QLineEdit* resultBox)
{
    for (const QString& message : outcome.messages)
        ui::messageBox(this, message, u"確認"_s);
    if (outcome.result)
        resultBox->setText(*outcome.result);
}

void Form3::onCommand2Clicked()
{
    present(m_calculator.periodCost(inputs(), ui.Text2->text()), ui.Text4);
}

void Form3::onCommand1Clicked()
{
    present(m_calculator.reverseCalculation(inputs(), ui.Text1->text()), ui.Text3);
}
