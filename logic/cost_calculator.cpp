// SPDX-License-Identifier: MIT
#include "cost_calculator.h"

#include "number_text.h"

#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace logic {

namespace {

struct Pack
{
    double yen;
    double count;
};

// Yen250For20 to Yen340For20, in their order.
constexpr Pack kPacks[] = {{250, 20}, {270, 20}, {280, 20}, {300, 20},
                           {140, 10}, {750, 50}, {340, 20}};

// OneMonth to TenYears, in their order; the years count 365 days, no leap days.
constexpr double kPeriodDays[] = {30, 90, 180, 365, 1095, 1825, 3650};

// Beyond this a double no longer holds every whole number, so a shown amount could be off.
constexpr double kLargestExact = 9007199254740992.0; // 2^53

const QString kTooLarge = u"計算結果が大きすぎます。入力した数値を確かめてください"_s;

bool tooLarge(double value)
{
    return !std::isfinite(value) || std::abs(value) > kLargestExact;
}

// The two opening steps, on copies of the kept values. False when a text could not be read,
// which ends the calculation with nothing kept.
bool priceStep(const CostChoices& in, double& unitPrice, QStringList& messages)
{
    if (in.price == PackPrice::NotChosen) {
        messages << u"たばこの単価が選択されていません"_s;
        return true;
    }
    if (in.price != PackPrice::Other) {
        const Pack& pack =
            kPacks[static_cast<int>(in.price) - static_cast<int>(PackPrice::Yen250For20)];
        unitPrice = pack.yen / pack.count;
        return true;
    }
    if (in.otherPackYen.isEmpty() || in.otherPackCount.isEmpty()) {
        messages << u"たばこの単価、本数に入力漏れがあります"_s;
        return true;
    }
    const std::optional<double> yen = readNumber(in.otherPackYen);
    if (!yen) {
        messages << u"たばこの値段（円）を数値で入力してください"_s;
        return false;
    }
    const std::optional<double> count = readNumber(in.otherPackCount);
    if (!count) {
        messages << u"たばこの本数を数値で入力してください"_s;
        return false;
    }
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

bool periodStep(const CostChoices& in, double& periodDays, QStringList& messages)
{
    if (in.period == Period::NotChosen) {
        // The wording ("period, unit price") is the program's own; kept as it is.
        messages << u"期間が単価が選択されていません"_s;
        return true;
    }
    if (in.period != Period::Other) {
        periodDays = kPeriodDays[static_cast<int>(in.period) - static_cast<int>(Period::OneMonth)];
        return true;
    }
    if (in.otherPeriodDays.isEmpty()) {
        messages << u"期間が入力されていません。"_s;
        return true;
    }
    const std::optional<double> days = readNumber(in.otherPeriodDays);
    if (!days) {
        messages << u"期間（日数）を数値で入力してください"_s;
        return false;
    }
    periodDays = *days;
    return true;
}

} // namespace

std::optional<CostCalculator::StepValues> CostCalculator::openingSteps(const CostChoices& choices,
                                                                       QStringList& messages) const
{
    StepValues values{m_kept.unitPrice, m_kept.periodDays};
    if (!priceStep(choices, values.unitPrice, messages) ||
        !periodStep(choices, values.periodDays, messages))
        return std::nullopt;
    return values;
}

void CostCalculator::keep(const StepValues& values)
{
    m_kept.unitPrice = values.unitPrice;
    m_kept.periodDays = values.periodDays;
}

CalculationOutcome CostCalculator::periodCost(const CostChoices& choices, const QString& perDayText)
{
    CalculationOutcome outcome;
    const std::optional<StepValues> steps = openingSteps(choices, outcome.messages);
    if (!steps)
        return outcome;

    if (perDayText.isEmpty()) {
        outcome.messages << u"1日の喫煙本数が入力されていません"_s;
        keep(*steps);
        return outcome;
    }
    const std::optional<double> perDay = readNumber(perDayText);
    if (!perDay) {
        outcome.messages << u"1日の喫煙本数を数値で入力してください"_s;
        return outcome;
    }
    const double cost = (steps->unitPrice * *perDay) * steps->periodDays;
    if (tooLarge(cost)) {
        outcome.messages << kTooLarge;
        return outcome;
    }

    keep(*steps);
    m_kept.cigarettesPerDay = *perDay;
    outcome.result = formatAmount(cost);
    return outcome;
}

CalculationOutcome CostCalculator::reverseCalculation(const CostChoices& choices,
                                                      const QString& targetText)
{
    CalculationOutcome outcome;
    const std::optional<StepValues> steps = openingSteps(choices, outcome.messages);
    if (!steps)
        return outcome;

    if (targetText.isEmpty()) {
        outcome.messages << u"目標金額が入力されていません"_s;
        keep(*steps);
        return outcome;
    }
    // Without a price or a period there is nothing to divide by: no result, and no message.
    if (steps->unitPrice == 0 || steps->periodDays == 0) {
        keep(*steps);
        return outcome;
    }
    const std::optional<double> target = readNumber(targetText);
    if (!target) {
        outcome.messages << u"目標金額を数値で入力してください"_s;
        return outcome;
    }
    const double perDay = (*target / steps->periodDays) / steps->unitPrice;
    if (tooLarge(std::floor(perDay))) {
        outcome.messages << kTooLarge;
        return outcome;
    }

    keep(*steps);
    m_kept.targetAmount = *target;
    m_kept.affordablePerDay = perDay;
    outcome.result = floorText(perDay);
    return outcome;
}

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
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return whole < 0 ? u'-' + grouped : grouped;
}

QString floorText(double value)
{
    const double whole = std::floor(value);
    // Compared, not formatted, so that -0 shows as "0".
    return whole == 0 ? u"0"_s : QString::number(whole, 'f', 0);
}

} // namespace logic
