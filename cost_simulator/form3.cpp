// SPDX-License-Identifier: MIT
#include "form3.h"
#include "ui_form3.h"

#include "logic/cost_calculator.h"
#include "ui/access/screen_reader.h"
#include "ui/desktop/window_manager.h"
#include "ui/widgets/digit_key_filter.h"
#include "ui/widgets/fitting.h"
#include "ui/widgets/keyboard.h"
#include "ui/widgets/message_box.h"

using namespace Qt::StringLiterals;

Form3::Form3(logic::CostCalculator& calculator, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::Form3>()), m_calculator(calculator)
{
    ui::presentAsFrame(this);
    ui->setupUi(this);
    for (QAbstractButton* price : ui->priceGroup->buttons())
        ui::fitCaption(price, ui->Frame1->width() - 2);
    // The period options belong to the window but lie over their frame: they end short of
    // its right-hand border line.
    for (QAbstractButton* period : ui->periodGroup->buttons())
        ui::fitCaption(period, ui->Frame3->geometry().right());
    ui::fitCaptions(this);
    for (QLineEdit* result : {ui->Text3, ui->Text4})
        ui::keepWholeTextVisible(result);
    for (QLineEdit* box : {ui->Text1, ui->Text7, ui->Text8})
        ui::DigitKeyFilter::install(box);
    for (QLineEdit* box : {ui->Text1, ui->Text2, ui->Text7, ui->Text8, ui->Text9})
        ui::presentBoxOnFocus(box);
    for (QButtonGroup* group : {ui->priceGroup, ui->periodGroup})
        ui::selectWithArrowKeys(group);
    // The period options lie over their frame but belong to the window.
    ui::nameGroupOnEntry(ui->priceGroup, ui->Frame1);
    ui::nameGroupOnEntry(ui->periodGroup, ui->Frame3);
    // The captions of the results, which share their frames. The input boxes keep their own
    // names, which carry the units: a screen reader would call a labelled box by its label.
    ui->Label5->setBuddy(ui->Text4);
    ui->Label8->setBuddy(ui->Text3);
    connect(ui->Command2, &QPushButton::clicked, this, &Form3::onCommand2Clicked);
    connect(ui->Command1, &QPushButton::clicked, this, &Form3::onCommand1Clicked);
    ui->Text8->setFocus();
}

Form3::~Form3() = default;

logic::CostChoices Form3::choices() const
{
    using logic::PackPrice;
    using logic::Period;
    const std::pair<const QRadioButton*, PackPrice> prices[] = {
        {ui->Option1, PackPrice::Yen250For20}, {ui->Option2, PackPrice::Yen270For20},
        {ui->Option3, PackPrice::Yen280For20}, {ui->Option4, PackPrice::Yen300For20},
        {ui->Option5, PackPrice::Yen140For10}, {ui->Option6, PackPrice::Yen750For50},
        {ui->Option7, PackPrice::Yen340For20}, {ui->Option8, PackPrice::Other}};
    const std::pair<const QRadioButton*, Period> periods[] = {
        {ui->Option9, Period::OneMonth},    {ui->Option10, Period::ThreeMonths},
        {ui->Option11, Period::SixMonths},  {ui->Option12, Period::OneYear},
        {ui->Option13, Period::ThreeYears}, {ui->Option14, Period::FiveYears},
        {ui->Option15, Period::TenYears},   {ui->Option16, Period::Other}};

    logic::CostChoices chosen;
    for (const auto& [button, price] : prices) {
        if (button->isChecked())
            chosen.price = price;
    }
    for (const auto& [button, period] : periods) {
        if (button->isChecked())
            chosen.period = period;
    }
    chosen.otherPackYen = ui->Text7->text();
    chosen.otherPackCount = ui->Text8->text();
    chosen.otherPeriodDays = ui->Text9->text();
    return chosen;
}

// Where the user is to put right what a calculation's first message names: the group with no
// option chosen or the empty box, in the order the calculations look at them.
QWidget* Form3::firstLeftOut(const logic::CostChoices& chosen, QLineEdit* ownBox) const
{
    const auto entry = [](const QButtonGroup* group) -> QWidget* {
        QAbstractButton* checked = group->checkedButton();
        for (QAbstractButton* button : group->buttons()) {
            if (checked ? button == checked : (button->focusPolicy() & Qt::TabFocus))
                return button;
        }
        return nullptr;
    };
    if (chosen.price == logic::PackPrice::NotChosen)
        return entry(ui->priceGroup);
    if (chosen.price == logic::PackPrice::Other && chosen.otherPackYen.isEmpty())
        return ui->Text7;
    if (chosen.price == logic::PackPrice::Other && chosen.otherPackCount.isEmpty())
        return ui->Text8;
    if (chosen.period == logic::Period::NotChosen)
        return entry(ui->periodGroup);
    if (chosen.period == logic::Period::Other && chosen.otherPeriodDays.isEmpty())
        return ui->Text9;
    if (ownBox->text().isEmpty())
        return ownBox;
    return nullptr;
}

void Form3::present(const logic::CalculationOutcome& outcome, QLineEdit* resultBox,
                    const QString& caption, const QString& unit, QLineEdit* ownBox)
{
    for (const QString& message : outcome.messages)
        ui::messageBox(this, message, u"確認"_s);
    // After a message the focus goes where the input is missing, once the box has closed.
    if (!outcome.messages.isEmpty()) {
        if (QWidget* missing = firstLeftOut(choices(), ownBox))
            missing->setFocus(Qt::OtherFocusReason);
    }
    if (!outcome.result)
        return;
    resultBox->setText(*outcome.result);
    // The result box takes no focus: the screen reader is told what was written. An amount
    // that rounds to nothing leaves the box empty, which a listener would hear as no answer.
    const QString value = outcome.result->trimmed();
    ui::tell(this, caption + u' ' + (value.isEmpty() ? u"0"_s : value) + u' ' + unit);
}

void Form3::onCommand2Clicked()
{
    present(m_calculator.periodCost(choices(), ui->Text2->text()), ui->Text4, ui->Label5->text(),
            ui->Label9->text(), ui->Text2);
}

void Form3::onCommand1Clicked()
{
    // Not in the words of its caption, which are those of the box above for the cigarettes
    // smoked: these are the cigarettes the amount allows.
    present(m_calculator.reverseCalculation(choices(), ui->Text1->text()), ui->Text3,
            u"1日に吸える本数"_s, ui->Label7->text(), ui->Text1);
}
