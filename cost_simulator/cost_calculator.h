// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the cost window's controls hold at the moment a "計算" button is pressed.
struct CostInputs
{
    int priceOption = 0;  // 1 to 8 for Option1 to Option8 ("その他"); 0 when none is chosen
    QString customYen;    // Text7, the pack price for "その他"
    QString customCount;  // Text8, the cigarettes in that pack
    int periodOption = 0; // 9 to 16 for Option9 to Option16 ("その他"); 0 when none is chosen
    QString customDays;   // Text9, the days for "その他"
};

// What one press of a "計算" button gives: the messages to show, one after another, and
// the new text of the result box when the calculation writes one.
struct CalculationOutcome
{
    QStringList messages;
    std::optional<QString> result;
};

// The two cost calculations and the five values they keep between presses.
//
// Both begin with the same two steps: the price step sets unitPrice from the chosen price
// option, the period step sets periodDays from the chosen period. A step that finds nothing
// chosen, or a custom box left empty, says so and leaves its value as the last calculation
// of either kind set it, and the calculation goes on with that value. A text that cannot be
// read as a number, or a result too large to show as an exact whole number, stops the
// calculation with a message and nothing changed at all.
class CostCalculator
{
public:
    // Yen over the period for Text2's cigarettes a day; the result goes into Text4.
    CalculationOutcome periodCost(const CostInputs& inputs, const QString& perDayText);
    // Cigarettes a day that Text1's target amount allows; the result goes into Text3.
    CalculationOutcome reverseCalculation(const CostInputs& inputs, const QString& targetText);

    double cigarettesPerDay = 0;
    double unitPrice = 0;
    double periodDays = 0;
    double affordablePerDay = 0;
    double targetAmount = 0;

private:
    struct StepValues
    {
        double unitPrice;
        double periodDays;
    };
    // The price and period steps on copies of the kept values; nothing when a text could not
    // be read, which ends the calculation with nothing kept.
    std::optional<StepValues> openingSteps(const CostInputs& inputs, QStringList& messages) const;
    void keep(const StepValues& values);
};

// An amount in the "###,###,###" pattern: rounded to a whole number (halves away from zero),
// digits grouped in threes with the locale's separator, a leading minus when negative, and
// the empty text when it rounds to zero.
QString formatAmount(double amount);

// The largest whole number not above the value, as plain digits with a minus when negative.
QString floorText(double value);
