// SPDX-License-Identifier: MIT
#include "minutes_text.h"

#include "number_text.h"

#include <cmath>

namespace logic {

std::optional<qint16> readAbstinenceMinutes(QStringView text)
{
    const std::optional<double> number = readNumber(text);
    if (!number || *number < 1 || *number > 999)
        return std::nullopt;
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<qint16>(std::nearbyint(*number));
}

} // namespace logic
