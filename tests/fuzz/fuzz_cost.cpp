// SPDX-License-Identifier: MIT
// Both cost calculations from arbitrary texts in every box and every choice of options,
// one input after another on the same kept values, as in one long run of the window.
#include "logic/cost_calculator.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstdlib>

namespace {

bool isStep(const QString& message)
{
    static const QStringList steps{
        QStringLiteral("たばこの単価が選択されていません"),
        QStringLiteral("たばこの単価、本数に入力漏れがあります"),
        QStringLiteral("たばこの本数に0は指定できません"),
        QStringLiteral("期間が単価が選択されていません"),
        QStringLiteral("期間が入力されていません。"),
    };
    return steps.contains(message);
}

// Removes the group separators and reads the number back; the empty text is 0.
double amountValue(const QString& shown)
{
    QString digits = shown;
    digits.remove(u',');
    return digits.isEmpty() ? 0 : digits.toDouble();
}

// An exact result against the same worked out in doubles: three roundings of the double
// computation, each half a unit in the last place, and the rounding to a whole number.
bool nearDouble(double exact, double inDoubles)
{
    return std::abs(exact - inDoubles) <= 1 + std::abs(inDoubles) * 0x1p-50;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static logic::CostCalculator calculator;
    static const QRegularExpression amount(QStringLiteral("^(-?[1-9][0-9]{0,2}(,[0-9]{3})*)?$"));
    static const QRegularExpression whole(QStringLiteral("^(0|-?[1-9][0-9]*)$"));
    if (size < 3)
        return 0;

    logic::CostChoices in;
    in.price = static_cast<logic::PackPrice>(data[0] % 9);
    in.period = static_cast<logic::Period>(data[1] % 9);
    const bool reverse = data[2] & 1;
    const QStringList texts =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3))
            .split(u'\n');
    in.otherPackYen = texts.value(0);
    in.otherPackCount = texts.value(1);
    in.otherPeriodDays = texts.value(2);
    const QString own = texts.value(3);

    const logic::KeptValues before = calculator.kept();
    const logic::CalculationOutcome outcome =
        reverse ? calculator.reverseCalculation(in, own) : calculator.periodCost(in, own);
    const logic::KeptValues after = calculator.kept();
    for (double field : {after.cigarettesPerDay, after.unitPrice, after.periodDays,
                         after.affordablePerDay, after.targetAmount})
        if (!std::isfinite(field))
            std::abort();

    if (!outcome.result) {
        // Stopped: on a text it could not read or a result too large, nothing changed.
        const bool fault = !outcome.messages.isEmpty() && !isStep(outcome.messages.last()) &&
                           !outcome.messages.last().contains(QStringLiteral("入力されていません"));
        if (fault && after != before)
            std::abort();
        return 0;
    }
    for (const QString& message : outcome.messages)
        if (!isStep(message))
            std::abort();
    if (reverse) {
        if (!whole.match(*outcome.result).hasMatch())
            std::abort();
        if (after.affordablePerDay != (after.targetAmount / after.periodDays) / after.unitPrice)
            std::abort();
        // Worked out exactly: off the double's floor by no more than the double's own rounding,
        // and never 2^53 or more.
        const double shown = outcome.result->toDouble();
        if (!nearDouble(shown, std::floor(after.affordablePerDay)) || std::abs(shown) >= 0x1p53)
            std::abort();
    } else {
        if (!amount.match(*outcome.result).hasMatch())
            std::abort();
        const double cost = (after.unitPrice * after.cigarettesPerDay) * after.periodDays;
        const double shown = amountValue(*outcome.result);
        if (!nearDouble(shown, std::round(cost)) || std::abs(shown) >= 0x1p53)
            std::abort();
    }
    return 0;
}
