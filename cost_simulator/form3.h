// SPDX-License-Identifier: MIT
// The fixed names of form3.ui, with their captions and roles (the accessibility layer and the
// tests find the controls by these names):
//   Form3        the window, "たばこ代ｼﾐｭﾚｰｼｮﾝ"
//   Frame1       たばこの単価, the pack price: Option1 to Option7 the fixed prices (250円/20本,
//                270円/20本, 280円/20本, 300円/20本, 140円/10本, 750円/50本, 340円/20本),
//                Option8 その他 with Text7 its yen (Label13 円) and Text8 its cigarettes
//                (Label14 本)
//   Frame3       期間, the period: Option9 to Option15 (1ヶ月(30日), 3ヶ月(90日), 6ヶ月(180日),
//                1年間(365日), 3年間(1095日), 5年間(1825日), 10年間(3650日)), Option16 その他
//                with Text9 its days (Label3 日)
//   Label6       tells what the upper calculation does
//   Text2        the cigarettes a day (Label10 1日の喫煙本数, Label11 本)
//   Command2     the upper 計算: the period cost from Text2 into Text4
//   Frame4       計算結果: Text4 the period cost (Label5 期間金額, Label9 円), read only
//   Line1, Line2 the rules between the two calculations
//   Label4       tells what the lower calculation does
//   Text1        the target amount (Label1 目標金額, Label2 円)
//   Command1     the lower 計算: the cigarettes a day the target amount allows, from Text1
//                into Text3
//   Frame2       逆計算結果: Text3 the cigarettes a day (Label8 1日の喫煙本数, Label7 本), read
//                only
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
                 const QString& caption, const QString& unit, QLineEdit* ownBox);
    QWidget* firstLeftOut(const logic::CostChoices& chosen, QLineEdit* ownBox) const;

    std::unique_ptr<Ui::Form3> ui;
    logic::CostCalculator& m_calculator;
};
