// SPDX-License-Identifier: MIT
#include "number_text.h"

#include <QLocale>
#include <QString>

#include <cmath>

namespace logic {

namespace {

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

// Checks the shape by hand so that QLocale's own leniency (group separators, "inf",
// "nan") never decides what counts as a number.
bool hasNumberShape(QStringView s)
{
    qsizetype i = 0;
    skipSign(s, i);
    qsizetype digits = skipDigits(s, i);
    if (i < s.size() && s[i] == u'.') {
        ++i;
        digits += skipDigits(s, i);
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        skipSign(s, i);
        if (skipDigits(s, i) == 0)
            return false;
    }
    return i == s.size();
}

} // namespace

std::optional<double> readNumber(QStringView text)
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
        else if (u == u'\u3000')
            c = u' ';
    }

    QStringView s(folded);
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    if (!hasNumberShape(s))
        return std::nullopt;

    bool ok = false;
    const double value = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace logic
