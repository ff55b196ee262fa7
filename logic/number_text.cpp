// SPDX-License-Identifier: MIT
#include "number_text.h"

#include <QLocale>
#include <QString>

#include <cmath>

namespace logic {

namespace {

using Kind = NumberReading::Kind;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Moves i past an optional sign.
void skipSign(QStringView s, qsizetype& i)
{
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
}

// Moves i past a run of digits and says how many there were.
qsizetype skipDigits(QStringView s, qsizetype& i)
{
    const qsizetype start = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i - start;
}

// Moves i past an optional exponent; false when one begins but has no digits.
bool skipExponent(QStringView s, qsizetype& i)
{
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        skipSign(s, i);
        return skipDigits(s, i) > 0;
    }
    return true;
}

// The whole part's digits, plain or grouped in threes by commas after a first group of one to
// three digits that does not begin with 0 ("0,500" is how a decimal comma writes a half).
qsizetype skipWholePart(QStringView s, qsizetype& i)
{
    const qsizetype start = i;
    const qsizetype first = skipDigits(s, i);
    if (i < s.size() && s[i] == kGroupSeparator) {
        if (first == 0 || first > 3 || s[start] == u'0')
            return -1;
        while (i < s.size() && s[i] == kGroupSeparator) {
            ++i;
            if (skipDigits(s, i) != 3)
                return -1;
        }
    }
    return i - start;
}

// Checks the shape by hand so that QLocale's own leniency (group separators anywhere, "inf",
// "nan") never decides what counts as a number.
bool hasNumberShape(QStringView s)
{
    qsizetype i = 0;
    skipSign(s, i);
    qsizetype digits = skipWholePart(s, i);
    if (digits < 0)
        return false;
    if (i < s.size() && s[i] == kDecimalPoint) {
        ++i;
        digits += skipDigits(s, i);
    }
    return digits > 0 && skipExponent(s, i) && i == s.size();
}

// Digits, commas and points in some order, as numbers are written in one locale or another.
bool hasSeparatedDigitsShape(QStringView s)
{
    qsizetype i = 0;
    skipSign(s, i);
    qsizetype digits = 0;
    for (; i < s.size() && (isDigit(s[i]) || s[i] == u',' || s[i] == u'.'); ++i)
        digits += isDigit(s[i]) ? 1 : 0;
    return digits > 0 && skipExponent(s, i) && i == s.size();
}

// "1.500" and "-12.345": fifteen hundred, twelve thousand where "." groups digits.
bool looksGroupedByPoints(QStringView s)
{
    qsizetype i = 0;
    skipSign(s, i);
    const qsizetype start = i;
    const qsizetype first = skipDigits(s, i);
    if (first == 0 || first > 3 || s[start] == u'0' || i == s.size() || s[i] != u'.')
        return false;
    ++i;
    return skipDigits(s, i) == 3 && i == s.size();
}

bool pointGroupsDigitsHere()
{
    return QLocale().groupSeparator() == QStringLiteral(".");
}

} // namespace

NumberReading readNumberText(QStringView text)
{
    // A Japanese input method left on types these in full width; everything else outside
    // ASCII (circled or superscript digits, other scripts' digits) is not a number.
    QString folded = text.toString();
    for (QChar& c : folded) {
        const char16_t u = c.unicode();
        if (u >= u'\uFF10' && u <= u'\uFF19')
            c = QChar(u'0' + (u - u'\uFF10'));
        else if (u == u'\uFF0B')
            c = u'+';
        else if (u == u'\uFF0D' || u == u'\u2212')
            c = u'-';
        else if (u == u'\uFF0E')
            c = u'.';
        else if (u == u'\uFF0C')
            c = u',';
        else if (u == u'\u3000')
            c = u' ';
    }

    QStringView s(folded);
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    if (!hasNumberShape(s))
        return {hasSeparatedDigitsShape(s) ? Kind::Ambiguous : Kind::NotANumber};
    if (pointGroupsDigitsHere() && looksGroupedByPoints(s))
        return {Kind::Ambiguous};

    QString plain = s.toString();
    plain.remove(kGroupSeparator);
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // QLocale says a number it cannot hold is none, with an infinity for one too large and 0
    // for one too small; 0 itself, however written, it reads.
    if (!ok || !std::isfinite(value))
        return {value == 0 ? Kind::TooSmall : Kind::TooLarge};
    return {Kind::Number, value};
}

std::optional<double> readNumber(QStringView text)
{
    const NumberReading reading = readNumberText(text);
    if (reading.kind != NumberReading::Kind::Number)
        return std::nullopt;
    return reading.value;
}

} // namespace logic
