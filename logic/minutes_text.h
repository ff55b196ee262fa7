// SPDX-License-Identifier: MIT
#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace logic {

// The abstinence time typed (or scrolled, or pasted) into the minutes box: a whole number of
// minutes from 1 to 999, or nothing when the text cannot start a countdown. A fraction, which
// only pasting can bring, is rounded to the nearest whole minute, halves to the even one.
std::optional<qint16> readAbstinenceMinutes(QStringView text);

} // namespace logic
