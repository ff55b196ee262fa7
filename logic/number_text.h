// SPDX-License-Identifier: MIT
// logic/: what the program computes, without a window: reading numbers from text, the
// minutes check, the cost calculations and the one-instance lock. Qt Core, the standard
// library and the POSIX C library only (the build refuses Qt Gui and Qt Widgets here);
// windows, tests and fuzz targets link it as it is.
#pragma once

#include <QStringView>

#include <optional>

namespace logic {

// Reads a text box's contents as a decimal number: blanks before and after, an optional
// sign, digits with an optional decimal point, an optional exponent. Full-width digits,
// signs, point and the ideographic space read as their ASCII forms, because a Japanese user
// often types with the input method still on. Anything else, an empty text included, and any
// number a double cannot hold finitely, gives no value.
std::optional<double> readNumber(QStringView text);

} // namespace logic
