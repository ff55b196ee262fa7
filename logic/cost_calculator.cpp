// SPDX-License-Identifier: MIT
#include "cost_calculator.h"

#include "exact_fraction.h"
#include "number_text.h"

#include <cmath>
#include <cstdint>
#include <tuple>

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

// From 2^53 on a double no longer holds every whole number: 2^53 + 1 reads as 2^53. Any
// number of that size, read or worked out, is refused rather than shown with a wrong digit.
constexpr double kBeyondExact = 9007199254740992.0; // 2^53

const QString kTooLarge = u"計算結果が大きすぎます。入力した数値を確かめてください"_s;
const QString kTooSmall = u"数値が小さすぎて計算できません。入力した数値を確かめてください"_s;

bool tooLarge(double value)
{
    return !std::isfinite(value) || std::abs(value) >= kBeyondExact;
}

// Reads a box's number into value, or says why not, naming the box by what it holds: text
// that is no number, a number whose separators leave its value in doubt, or one beyond what
// a double holds exactly.
std::optional<QString> readAmount(const QString& text, const QString& field, double& value)
{
    const NumberReading reading = readNumberText(text);
    switch (reading.kind) {
    case NumberReading::Kind::Number:
        break;
    case NumberReading::Kind::NotANumber:
        return field + u"を数値で入力してください"_s;
    case NumberReading::Kind::Ambiguous:
        return field +
               u"は、3桁ごとの区切りを「,」、小数点を「.」として、1,500や0.3のように入力してください"_s;
    case NumberReading::Kind::TooLarge:
        return kTooLarge;
    case NumberReading::Kind::TooSmall:
        return kTooSmall;
    }
    if (tooLarge(reading.value))
        return kTooLarge;
    value = reading.value;
    return std::nullopt;
}

// A result worked out exactly, as the whole number shown: refused from 2^53 on, where a
// double no longer holds every whole number.
std::optional<double> shownExactly(std::optional<std::int64_t> whole)
{
    constexpr std::int64_t limit = std::int64_t{1} << 53;
    if (!whole || *whole >= limit || *whole <= -limit)
        return std::nullopt;
    return static_cast<double>(*whole);
}

// Without an exact form (numbers with more decimal places than 128 bits hold), the double
// itself, trusted only well below 2^53, where its rounding cannot reach the units.
std::optional<double> shownInexactly(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= 0x1p50)
        return std::nullopt;
    return value;
}

// The two opening steps, on copies of the kept values. False when a text could not be read,
// which ends the calculation with nothing kept.
bool priceStep(const CostChoices& in, double& unitPrice, double& packYen, double& packCount,
               QStringList& messages)
{
    if (in.price == PackPrice::NotChosen) {
        messages << u"たばこの単価が選択されていません"_s;
        return true;
    }
    if (in.price != PackPrice::Other) {
        const Pack& pack =
            kPacks[static_cast<int>(in.price) - static_cast<int>(PackPrice::Yen250For20)];
        unitPrice = pack.yen / pack.count;
        packYen = pack.yen;
        packCount = pack.count;
        return true;
    }
    if (in.otherPackYen.isEmpty() || in.otherPackCount.isEmpty()) {
        messages << u"たばこの単価、本数に入力漏れがあります"_s;
        return true;
    }
    double yen = 0;
    double count = 0;
    for (const auto& [text, field, value] :
         {std::tuple{&in.otherPackYen, u"たばこの値段（円）"_s, &yen},
          std::tuple{&in.otherPackCount, u"たばこの本数"_s, &count}}) {
        if (const std::optional<QString> refused = readAmount(*text, field, *value)) {
            messages << *refused;
            return false;
        }
    }
    if (count == 0) {
        messages << u"たばこの本数に0は指定できません"_s;
        return true;
    }
    const double price = yen / count;
    if (tooLarge(price)) {
        messages << kTooLarge;
        return false;
    }
    unitPrice = price;
    packYen = yen;
    packCount = count;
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
    double days = 0;
    if (const std::optional<QString> refused =
            readAmount(in.otherPeriodDays, u"期間（日数）"_s, days)) {
        messages << *refused;
        return false;
    }
    periodDays = days;
    return true;
}

} // namespace

std::optional<CostCalculator::StepValues> CostCalculator::openingSteps(const CostChoices& choices,
                                                                       QStringList& messages) const
{
    StepValues values{m_kept.unitPrice, m_kept.periodDays, m_packYen, m_packCount};
    if (!priceStep(choices, values.unitPrice, values.packYen, values.packCount, messages) ||
        !periodStep(choices, values.periodDays, messages))
        return std::nullopt;
    return values;
}

void CostCalculator::keep(const StepValues& values)
{
    m_kept.unitPrice = values.unitPrice;
    m_kept.periodDays = values.periodDays;
    m_packYen = values.packYen;
    m_packCount = values.packCount;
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
    double perDay = 0;
    if (const std::optional<QString> refused = readAmount(perDayText, u"1日の喫煙本数"_s, perDay)) {
        outcome.messages << *refused;
        return outcome;
    }
    const double cost = (steps->unitPrice * perDay) * steps->periodDays;
    // yen ÷ count × per day × days, exactly.
    const Exact exact =
        times(times(over(exactly(steps->packYen), exactly(steps->packCount)), exactly(perDay)),
              exactly(steps->periodDays));
    const std::optional<double> amount =
        exact ? shownExactly(exact->rounded()) : shownInexactly(cost);
    if (!amount) {
        outcome.messages << kTooLarge;
        return outcome;
    }

    keep(*steps);
    m_kept.cigarettesPerDay = perDay;
    outcome.result = formatAmount(*amount);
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
    double target = 0;
    if (const std::optional<QString> refused = readAmount(targetText, u"目標金額"_s, target)) {
        outcome.messages << *refused;
        return outcome;
    }
    const double perDay = (target / steps->periodDays) / steps->unitPrice;
    // target ÷ days ÷ (yen ÷ count), exactly.
    const Exact exact =
        times(over(exactly(target), times(exactly(steps->periodDays), exactly(steps->packYen))),
              exactly(steps->packCount));
    const std::optional<double> affordable =
        exact ? shownExactly(exact->floored()) : shownInexactly(perDay);
    if (!affordable) {
        outcome.messages << kTooLarge;
        return outcome;
    }

    keep(*steps);
    m_kept.targetAmount = target;
    m_kept.affordablePerDay = perDay;
    outcome.result = floorText(*affordable);
    return outcome;
}

QString formatAmount(double amount)
{
    const double whole = std::round(amount);
    if (whole == 0 || !std::isfinite(whole))
        return QString();
    // Written from the double itself: exact for any size, with no integer to overflow.
    const QString digits = QString::number(std::abs(whole), 'f', 0);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += kGroupSeparator;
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
