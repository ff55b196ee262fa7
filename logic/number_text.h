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

// Numbers have one written form in every window and every locale, the Japanese one: digits
// grouped in threes with "," and a decimal point ".", as in "1,500" and "0.3", and ASCII
// digits only. What the program writes it reads back as the same number, a result pasted
// into another box included, and a desktop set to another locale changes neither.
inline constexpr char16_t kGroupSeparator = u',';
inline constexpr char16_t kDecimalPoint = u'.';

// What a text box's contents read as.
struct NumberReading
{
    enum class Kind
    {
        Number,
        // Anything else: an empty text, letters, other scripts' digits.
        NotANumber,
        // A number whose separators are not where the one form puts them, or where the
        // desktop's own form would read another number from the same text: "1,5" and
        // "1.234,5" everywhere, and "1.500" where the locale groups digits with ".". Never
        // guessed at.
        Ambiguous,
        // A number a double cannot hold: beyond about 1.8e308, or not 0 but below 4.9e-324.
        TooLarge,
        TooSmall,
    };
    Kind kind = Kind::NotANumber;
    double value = 0; // the number, when it is one
};

// Reads a text box's contents as a decimal number in the one form above: blanks before and
// after, an optional sign, digits (grouped in threes by commas, or not at all) with an
// optional decimal point and decimals, an optional exponent. What a Japanese keyboard types
// in full width with the input method still on reads as its ASCII form: the digits ０-９,
// the signs ＋ and － (and the minus sign −), the point ．, the comma ， and the ideographic
// space. Whether "." also groups digits on this desktop comes from the default QLocale.
NumberReading readNumberText(QStringView text);

// The number, when the text reads as one.
std::optional<double> readNumber(QStringView text);

} // namespace logic
