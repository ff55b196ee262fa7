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

// Checks the shape by hand so that QLocale's own leniency (group separators, "inf",
// "nan") never decides what counts as a number.
bool hasNumberShape(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(s[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

} // namespace

std::optional<double> readNumber(QStringView text)
{
    // Compatibility folding maps "１２．５" to "12.5" and U+3000 to a blank; it is only
    // worth its cost when the text holds something outside ASCII.
    QString folded = text.toString();
    for (QChar c : text) {
        if (c.unicode() > 0x7f) {
            folded = folded.normalized(QString::NormalizationForm_KC);
            break;
        }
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
