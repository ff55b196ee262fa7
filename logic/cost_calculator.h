// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace logic {

// The pack prices the window offers, top to bottom, then the user's own pack.
enum class PackPrice
{
    NotChosen,
    Yen250For20,
    Yen270For20,
    Yen280For20,
    Yen300For20,
    Yen140For10,
    Yen750For50,
    Yen340For20,
    Other,
};

// The periods the window offers, shortest first, then the user's own number of days.
enum class Period
{
    NotChosen,
    OneMonth,
    ThreeMonths,
    SixMonths,
    OneYear,
    ThreeYears,
    FiveYears,
    TenYears,
    Other,
};

// What the user has chosen at the moment a "計算" button is pressed.
struct CostChoices
{
    PackPrice price = PackPrice::NotChosen;
    QString otherPackYen;   // the price of the user's own pack
    QString otherPackCount; // the cigarettes in it
    Period period = Period::NotChosen;
    QString otherPeriodDays;
};

// The five values the calculations keep from one press to the next, for the whole run.
struct KeptValues
{
    double cigarettesPerDay = 0;
    double unitPrice = 0; // yen a cigarette
    double periodDays = 0;
    double affordablePerDay = 0; // unrounded
    double targetAmount = 0;

    friend bool operator==(const KeptValues&, const KeptValues&) = default;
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
// read as a number, or only as one of two (number_text.h), a number in any box or a result
// too large to be held as an exact whole number (2^53 and beyond), stops the calculation with
// a message and nothing changed at all.
// The results are worked out exactly from the decimal numbers as typed, not in floating point,
// so that a figure shown is never one rounded on the way.
class CostCalculator
{
public:
    // Yen over the period for the given cigarettes a day.
    CalculationOutcome periodCost(const CostChoices& choices, const QString& perDayText);
    // Cigarettes a day that the given target amount allows over the period.
    CalculationOutcome reverseCalculation(const CostChoices& choices, const QString& targetText);

    const KeptValues& kept() const { return m_kept; }

private:
    struct StepValues
    {
        double unitPrice;
        double periodDays;
        // The unit price as the pack's yen over its count, which the results are worked out
        // from: yen ÷ count as a double is not always exact.
        double packYen;
        double packCount;
    };
    // The price and period steps on copies of the kept values; nothing when a text could not
    // be read, which ends the calculation with nothing kept.
    std::optional<StepValues> openingSteps(const CostChoices& choices, QStringList& messages) const;
    void keep(const StepValues& values);

    KeptValues m_kept;
    double m_packYen = 0;
    double m_packCount = 1;
};

// An amount in the "###,###,###" pattern: rounded to a whole number (halves away from zero),
// digits grouped in threes with "," in every locale (number_text.h), a leading minus when
// negative, and the empty text when it rounds to zero.
QString formatAmount(double amount);

// The largest whole number not above the value, as plain digits with a minus when negative.
QString floorText(double value);

} // namespace logic
