// SPDX-License-Identifier: MIT
// logic/: what the program computes, without a window: reading numbers from text, the
// minutes check, the countdown and its clock, when a raised alarm sounds again and what
// answers it, the cost calculations, the one-instance lock and reading the settings an X
// desktop publishes (XSETTINGS) from their bytes. Qt Core, the standard library
// and the operating system's C interface only (the build refuses Qt Gui and Qt Widgets here);
// windows, tests and fuzz targets link it as it is.
#pragma once

#include <QStringView>

#include <optional>

namespace logic {

// Reads a text box's contents as a decimal number: blanks before and after, an optional
// sign, digits with an optional decimal point, an optional exponent. What a Japanese
// keyboard types in full width with the input method still on reads as its ASCII form: the
// digits ０-９, the signs ＋ and － (and the minus sign −), the point ． and the ideographic
// space. Anything else, an empty text and a full-width exponent letter included, and any
// number a double cannot hold finitely, gives no value.
std::optional<double> readNumber(QStringView text);

} // namespace logic
