// SPDX-License-Identifier: MIT
// Reading a box's text as a number, and the minutes box's check, on arbitrary text.
#include "logic/minutes_text.h"
#include "logic/number_text.h"

#include <QString>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<double> number = logic::readNumber(text);
    if (number && !std::isfinite(*number))
        std::abort();
    // Blanks around a text never change what it reads as.
    const std::optional<double> padded = logic::readNumber(u' ' + text + QStringLiteral("  "));
    if (padded.has_value() != number.has_value() || (number && *padded != *number))
        std::abort();
    const logic::NumberReading reading = logic::readNumberText(text);
    if ((reading.kind == logic::NumberReading::Kind::Number) != number.has_value())
        std::abort();

    const std::optional<qint16> minutes = logic::readAbstinenceMinutes(text);
    const bool inRange = number && *number >= 1 && *number <= 999;
    if (minutes.has_value() != inRange)
        std::abort();
    if (minutes && (*minutes < 1 || *minutes > 999 || *minutes != std::nearbyint(*number)))
        std::abort();
    return 0;
}
