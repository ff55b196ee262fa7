// SPDX-License-Identifier: MIT
// The "###,###,###" pattern, read back as the number it shows, and the floor of the reverse
// result, on arbitrary doubles.
#include "logic/cost_calculator.h"
#include "logic/number_text.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QRegularExpression amount(QStringLiteral("^(-?[1-9][0-9]{0,2}(,[0-9]{3})*)?$"));
    static const QRegularExpression whole(QStringLiteral("^(0|-?[1-9][0-9]*)$"));
    if (size != sizeof(double))
        return 0;
    double value;
    std::memcpy(&value, data, sizeof value);

    const QString shown = logic::formatAmount(value);
    if (!amount.match(shown).hasMatch())
        std::abort();
    if (!std::isfinite(value)) {
        if (!shown.isEmpty())
            std::abort();
        return 0;
    }
    // What is written reads back as the same number.
    const double back = shown.isEmpty() ? 0 : logic::readNumber(shown).value_or(qQNaN());
    const double rounded = std::round(value);
    if (back != (rounded == 0 ? 0 : rounded))
        std::abort();

    const QString floored = logic::floorText(value);
    if (!whole.match(floored).hasMatch() || floored.toDouble() != std::floor(value) + 0.0)
        std::abort();
    return 0;
}
