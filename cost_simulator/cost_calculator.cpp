// SPDX-License-Identifier: MIT
#include "cost_calculator.h"

#include "ui/number_text.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One fixed choice of pack. priceStep() divides yen by count to get the price of a single
// cigarette.
struct PackPrice
{
    double yen;
    double count;
};

// Option1 to Option7.
constexpr PackPrice kPackPrices[] = {{250, 20}, {270, 20}, {280, 20}, {300, 20},
                                     {140, 10}, {750, 50}, {340, 20}};
// Options 1 to 7 index kPackPrices at option - 1, so a pack added to the table moves this number
// and those after it.
constexpr int kCustomPriceOption = 8;

// Option9 to Option15; years of 365 days.
constexpr double kPeriodDays[] = {30, 90, 180, 365, 1095, 1825, 3650};
constexpr int kFirstPeriodOption = 9;
constexpr int kCustomPeriodOption = 16;

// Beyond this a double no longer holds every whole number, so a shown amount could be off.
constexpr double kLargestExact = 9007199254740992.0; // 2^53

const QString kTooLarge = u"計算結果が大きすぎます。入力した数値を確かめてください"_s;

// The finite test comes first because NaN compares false with everything and would pass the size
// test alone. Exactly 2^53 is still accepted.
bool tooLarge(double value)
{
    return !std::isfinite(value) || std::abs(value) > kLargestExact;
}

// The two opening steps, on copies of the kept values. False when a text could not be read,
// which ends the calculation with nothing kept.
bool priceStep(const CostInputs& in, double& unitPrice, QStringList& messages)
{
    // Option 1, for example, gives 250 / 20 = 12.5 yen a cigarette.
    if (in.priceOption >= 1 && in.priceOption < kCustomPriceOption) {
        const PackPrice& pack = kPackPrices[in.priceOption - 1];
        unitPrice = pack.yen / pack.count;
        return true;
    }
    // With no option chosen the message is added but the step still succeeds: unitPrice stays at
    // the value the caller passed in, and the calculation goes on with it.
    if (in.priceOption != kCustomPriceOption) {
        messages << u"たばこの単価が選択されていません"_s;
        return true;
    }
    if (in.customYen.isEmpty() || in.customCount.isEmpty()) {
        messages << u"たばこの単価、本数に入力漏れがあります"_s;
        return true;
    }
    const std::optional<double> yen = ui::readNumber(in.customYen);
    if (!yen) {
        messages << u"たばこの値段（円）を数値で入力してください"_s;
        return false;
    }
    const std::optional<double> count = ui::readNumber(in.customCount);
    if (!count) {
        messages << u"たばこの本数を数値で入力してください"_s;
        return false;
    }
    // Tested before the division below. Like a missing entry, a zero count leaves the earlier
    // price in force and does not end the calculation.
    if (*count == 0) {
        messages << u"たばこの本数に0は指定できません"_s;
        return true;
    }
    const double price = *yen / *count;
    if (tooLarge(price)) {
        messages << kTooLarge;
        return false;
    }
    unitPrice = price;
    return true;
}

// Follows the same contract as priceStep(). Option 9 reads index 0 (30 days) and option 15 reads
// index 6 (3650 days).
bool periodStep(const CostInputs& in, double& periodDays, QStringList& messages)
{
    if (in.periodOption >= kFirstPeriodOption && in.periodOption < kCustomPeriodOption) {
        periodDays = kPeriodDays[in.periodOption - kFirstPeriodOption];
        return true;
    }
    if (in.periodOption != kCustomPeriodOption) {
        messages << u"期間が単価が選択されていません"_s;
        return true;
    }
    if (in.customDays.isEmpty()) {
        messages << u"期間が入力されていません。"_s;
        return true;
    }
    const std::optional<double> days = ui::readNumber(in.customDays);
    if (!days) {
        messages << u"期間（日数）を数値で入力してください"_s;
        return false;
    }
    // Zero is let through here; reverseCalculation() tests for it before it divides.
    periodDays = *days;
    return true;
}

} // namespace

// Starts from the values kept by earlier calculations, so a step that only adds a message falls
// back on them. A failed price step skips the period step, and its message is then the last one.
std::optional<CostCalculator::StepValues> CostCalculator::openingSteps(const CostInputs& inputs,
                                                                       QStringList& messages) const
{
    StepValues values{unitPrice, periodDays};
    if (!priceStep(inputs, values.unitPrice, messages) ||
        !periodStep(inputs, values.periodDays, messages))
        return std::nullopt;
    return values;
}

void CostCalculator::keep(const StepValues& values)
{
    unitPrice = values.unitPrice;
    periodDays = values.periodDays;
}

CalculationOutcome CostCalculator::periodCost(const CostInputs& inputs, const QString& perDayText)
{
    CalculationOutcome outcome;
    const std::optional<StepValues> steps = openingSteps(inputs, outcome.messages);
    if (!steps)
        return outcome;

    if (perDayText.isEmpty()) {
        outcome.messages << u"1日の喫煙本数が入力されていません"_s;
        // An empty count still keeps the price and period, whereas an unreadable one or too large
        // a result leaves the members untouched.
        keep(*steps);
        return outcome;
    }
    const std::optional<double> perDay = ui::readNumber(perDayText);
    if (!perDay) {
        outcome.messages << u"1日の喫煙本数を数値で入力してください"_s;
        return outcome;
    }
    // At 12.5 yen, 20 a day and 30 days this is 7500.
    const double cost = (steps->unitPrice * *perDay) * steps->periodDays;
    if (tooLarge(cost)) {
        outcome.messages << kTooLarge;
        return outcome;
    }

    keep(*steps);
    cigarettesPerDay = *perDay;
    outcome.result = formatAmount(cost);
    return outcome;
}

CalculationOutcome CostCalculator::reverseCalculation(const CostInputs& inputs,
                                                      const QString& targetText)
{
    CalculationOutcome outcome;
    const std::optional<StepValues> steps = openingSteps(inputs, outcome.messages);
    if (!steps)
        return outcome;

    if (targetText.isEmpty()) {
        outcome.messages << u"目標金額が入力されていません"_s;
        keep(*steps);
        return outcome;
    }
    // Without a price or a period there is nothing to divide by: no result, and no message.
    if (steps->unitPrice == 0 || steps->periodDays == 0) {
        // This comes before the target is read, so an unreadable target gets no message here
        // either.
        keep(*steps);
        return outcome;
    }
    const std::optional<double> target = ui::readNumber(targetText);
    if (!target) {
        outcome.messages << u"目標金額を数値で入力してください"_s;
        return outcome;
    }
    // The inverse of periodCost(): 7500 yen over 30 days at 12.5 yen gives 20 a day.
    const double perDay = (*target / steps->periodDays) / steps->unitPrice;
    // The floor is what gets shown, so it is what must be exact; the unrounded figure is kept in
    // affordablePerDay.
    if (tooLarge(std::floor(perDay))) {
        outcome.messages << kTooLarge;
        return outcome;
    }

    keep(*steps);
    targetAmount = *target;
    affordablePerDay = perDay;
    outcome.result = floorText(perDay);
    return outcome;
}

// Rounds to whole units and groups the digits by the default locale. An amount that rounds to
// zero, such as 0.4, gives an empty string.
QString formatAmount(double amount)
{
    const double whole = std::round(amount);
    if (whole == 0 || !std::isfinite(whole))
        return QString();
    // Written from the double itself: exact for any size, with no integer to overflow.
    const QString digits = QString::number(std::abs(whole), 'f', 0);
    const QString separator = QLocale().groupSeparator();
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever the digits left are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    // The sign is added last, so that it is not counted as a digit in the grouping.
    return whole < 0 ? u'-' + grouped : grouped;
}

// Rounds down, not to nearest: 20.8 gives "20". Unlike formatAmount(), it writes zero out and adds
// no separators.
QString floorText(double value)
{
    const double whole = std::floor(value);
    // Compared, not formatted, so that -0 shows as "0".
    return whole == 0 ? u"0"_s : QString::number(whole, 'f', 0);
}
