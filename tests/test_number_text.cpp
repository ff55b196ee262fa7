// SPDX-License-Identifier: MIT
#include "logic/minutes_text.h"
#include "logic/number_text.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

using Kind = logic::NumberReading::Kind;
// Lets the enumeration be the type of a data column, for addColumn() and QFETCH in
// readsAlikeInEveryLocale().
Q_DECLARE_METATYPE(Kind)

class TestNumberText : public QObject
{
    Q_OBJECT
private slots:
    void readsNumbers_data();
    void readsNumbers();
    void rejectsNonNumbers_data();
    void rejectsNonNumbers();
    void readsAlikeInEveryLocale_data();
    void readsAlikeInEveryLocale();
    void abstinenceMinutes_data();
    void abstinenceMinutes();
};

void TestNumberText::readsNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain digits") << u"750"_s << 750.0;
    QTest::newRow("blank before, as the scroll bar writes") << u" 5"_s << 5.0;
    QTest::newRow("blanks after") << u"12  "_s << 12.0;
    QTest::newRow("fraction") << u"1.5"_s << 1.5;
    QTest::newRow("leading point") << u".25"_s << 0.25;
    QTest::newRow("trailing point") << u"3."_s << 3.0;
    QTest::newRow("minus sign") << u"-2.5"_s << -2.5;
    QTest::newRow("plus sign") << u"+7"_s << 7.0;
    QTest::newRow("exponent") << u"1e3"_s << 1000.0;
    QTest::newRow("negative exponent") << u"25E-1"_s << 2.5;
    // Full-width digits, signs, points and commas read as their ASCII counterparts, even mixed
    // within one number, as in a later row.
    QTest::newRow("full-width digits") << u"１２"_s << 12.0;
    QTest::newRow("full-width sign and point") << u"－１．５"_s << -1.5;
    QTest::newRow("ideographic space around") << u"\u3000３\u3000"_s << 3.0;
    QTest::newRow("full-width zero to nine") << u"０１２３４５６７８９"_s << 123456789.0;
    QTest::newRow("full-width plus") << u"＋８"_s << 8.0;
    QTest::newRow("mathematical minus sign") << u"\u22124"_s << -4.0;
    QTest::newRow("full-width and ASCII mixed") << u"1２.５"_s << 12.5;
    QTest::newRow("largest double") << u"1.7976931348623157e308"_s << 1.7976931348623157e308;
    // A comma is accepted where it groups digits by threes; rejectsNonNumbers_data() has "10,00",
    // where it does not.
    QTest::newRow("thousands grouped") << u"1,000"_s << 1000.0;
    QTest::newRow("millions grouped, with decimals") << u"-1,241,000.25"_s << -1241000.25;
    QTest::newRow("full-width comma") << u"１，５００"_s << 1500.0;
    QTest::newRow("grouped, with an exponent") << u"1,500e-3"_s << 1.5;
    // The 400 ones alone make about 1.1e399, beyond any double, while the exponent brings the
    // value back to about 1.11. Digits and exponent must therefore be converted together: overflow
    // is judged on the result.
    QTest::newRow("many digits that make a small number")
        << QString(400, u'1') + u"e-399"_s << 1.1111111111111112;
    // The smallest positive double, a subnormal one. It must not be taken for zero or for too
    // small.
    QTest::newRow("smallest double") << u"4.9e-324"_s << 4.9e-324;
}

void TestNumberText::readsNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const std::optional<double> value = logic::readNumber(text);
    // Returns when there is no value, so the NaN below is never what gets compared.
    QVERIFY(value.has_value());
    // QCOMPARE allows doubles a relative difference of about one in a million million, so this
    // does not prove the last bit.
    QCOMPARE(value.value_or(qQNaN()), expected);
}

void TestNumberText::rejectsNonNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << u"   "_s;
    QTest::newRow("letters") << u"abc"_s;
    // The whole text has to be a number; a valid beginning is not enough.
    QTest::newRow("digits then letters") << u"12abc"_s;
    QTest::newRow("sign alone") << u"-"_s;
    QTest::newRow("point alone") << u"."_s;
    QTest::newRow("exponent without digits") << u"1e"_s;
    QTest::newRow("two points") << u"1.2.3"_s;
    QTest::newRow("inner blank") << u"1 2"_s;
    QTest::newRow("group separator out of place") << u"10,00"_s;
    // Rejected instead of being returned as infinity, and the word for infinity in the next row is
    // refused too.
    QTest::newRow("overflow") << u"1e400"_s;
    QTest::newRow("infinity") << u"inf"_s;
    QTest::newRow("not a number") << u"NaN"_s;
    QTest::newRow("hexadecimal") << u"0x10"_s;
    QTest::newRow("control character") << u"1\u00072"_s;
    // From here on come characters that Unicode relates to digits, points or blanks but that are
    // not accepted. Full-width digits are read, yet the full-width exponent letter is not, and a
    // no-break space is not trimmed as the ordinary and ideographic ones are.
    QTest::newRow("circled digit") << u"①"_s;
    QTest::newRow("superscript digit") << u"1²"_s;
    QTest::newRow("Arabic-Indic digits") << u"\u0663\u0664"_s;
    QTest::newRow("mathematical bold digit") << u"\U0001D7D1"_s;
    QTest::newRow("vulgar fraction") << u"½"_s;
    QTest::newRow("small full stop") << u"1\uFE525"_s;
    QTest::newRow("ideographic full stop") << u"１。５"_s;
    QTest::newRow("full-width exponent letter") << u"１ｅ３"_s;
    QTest::newRow("no-break space before") << u"\u00A07"_s;
}

void TestNumberText::rejectsNonNumbers()
{
    QFETCH(QString, text);
    QVERIFY(!logic::readNumber(text).has_value());
}

// What a text reads as on desktops of several locales: the one written form everywhere, and
// a message where the text's separators leave its number in doubt, never a guess. The desktop
// may group digits with "." (de_DE, tr_TR), where "1.500" would be fifteen hundred.
void TestNumberText::readsAlikeInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("value");
    const QStringList locales{u"C"_s,     u"ja_JP"_s, u"en_US"_s, u"de_DE"_s,
                              u"tr_TR"_s, u"ar_EG"_s, u"fa_IR"_s, u"fr_FR"_s};
    for (const QString& locale : locales) {
        // Starts a row with its locale already filled in, leaving text, kind and value to the
        // caller. The name becomes, for example, "de_DE, decimal point". The return type is
        // written out because a plain lambda would return a copy, which QTestData does not allow.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", qPrintable(locale), name) << locale;
        };
        const bool pointGroups = locale == u"de_DE"_s || locale == u"tr_TR"_s;
        row("grouped thousands, as results are written")
            << u"1,241,000"_s << Kind::Number << 1241000.0;
        row("decimal point") << u"0.3"_s << Kind::Number << 0.3;
        row("a point and one digit") << u"1.5"_s << Kind::Number << 1.5;
        // Where points group digits this could be 1500 or 1.5, so it is ambiguous; elsewhere it is
        // 1.5. The value in the row is compared only when the kind is Number.
        row("a point and three digits")
            << u"1.500"_s << (pointGroups ? Kind::Ambiguous : Kind::Number) << 1.5;
        // No grouped number begins with a lone zero, so this is a half even where points group
        // digits.
        row("a leading zero, a point and three digits") << u"0.500"_s << Kind::Number << 0.5;
        // Ambiguous in every locale, while "1,241,000" above is a number in every one: a comma is
        // accepted only as a separator of thousands.
        row("a decimal comma") << u"1,5"_s << Kind::Ambiguous << 0.0;
        row("a half, with a decimal comma") << u"0,500"_s << Kind::Ambiguous << 0.0;
        row("grouped by points, with a decimal comma") << u"1.234,5"_s << Kind::Ambiguous << 0.0;
        row("grouped by points twice") << u"1.500.000"_s << Kind::Ambiguous << 0.0;
        row("grouped by blanks") << u"1 500"_s << Kind::NotANumber << 0.0;
        row("Arabic-Indic digits") << u"\u0661\u0665\u0660\u0660"_s << Kind::NotANumber << 0.0;
        row("Arabic separators") << u"1\u066C500"_s << Kind::NotANumber << 0.0;
        row("beyond a double") << u"1e309"_s << Kind::TooLarge << 0.0;
        row("a hundred thousand nines") << QString(100000, u'9') << Kind::TooLarge << 0.0;
        // A nonzero number too small for a double gets its own kind instead of becoming zero. The
        // next row is the contrast: a true zero, however many digits it has, is a number.
        row("below a double") << u"1e-400"_s << Kind::TooSmall << 0.0;
        row("zero, however long") << QString(100000, u'0') << Kind::Number << 0.0;
    }
}

void TestNumberText::readsAlikeInEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(double, value);
    // The default locale belongs to the whole process. It is set back to C before the checks,
    // because a failed check returns at once and would leave this row's locale to later tests.
    QLocale::setDefault(QLocale(locale));
    const logic::NumberReading reading = logic::readNumberText(text);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(reading.kind, kind);
    // For the other kinds the rows carry only a filler value, so it is not compared.
    if (kind == Kind::Number)
        QCOMPARE(reading.value, value);
}

void TestNumberText::abstinenceMinutes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: not accepted
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("zero") << u"0"_s << -1;
    QTest::newRow("scroll bar at the top") << u" 0"_s << -1;
    QTest::newRow("one") << u"1"_s << 1;
    QTest::newRow("most") << u"999"_s << 999;
    QTest::newRow("one too many") << u"1000"_s << -1;
    QTest::newRow("negative") << u"-5"_s << -1;
    // Halves go to the even neighbour: 2.5 and 1.5 both give 2, while 0.5 gives 0 and is refused.
    QTest::newRow("half rounds to even, down") << u"2.5"_s << 2;
    QTest::newRow("half rounds to even, up") << u"1.5"_s << 2;
    QTest::newRow("below one after rounding") << u"0.5"_s << -1;
    QTest::newRow("fraction rounds down") << u"1.2"_s << 1;
    // The upper limit applies before rounding: 999.4 would round to 999 but is already above it.
    // The lower limit applies after rounding, as 0.5 shows.
    QTest::newRow("fraction over the top, before rounding") << u"999.4"_s << -1;
    QTest::newRow("letters") << u"abc"_s << -1;
    // Read as the number 1000, which is over 999. The decimal comma in the next row fails earlier,
    // as its number is in doubt.
    QTest::newRow("grouped beyond the most") << u"1,000"_s << -1;
    QTest::newRow("decimal comma") << u"2,5"_s << -1;
}

void TestNumberText::abstinenceMinutes()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<qint16> minutes = logic::readAbstinenceMinutes(text);
    // Accepted values run from 1 to 999, so -1 can stand for no value without being mistaken for a
    // result.
    QCOMPARE(minutes.has_value() ? int(*minutes) : -1, expected);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
