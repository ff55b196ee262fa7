// SPDX-License-Identifier: MIT
#include "logic/minutes_text.h"
#include "logic/number_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestNumberText : public QObject
{
    Q_OBJECT
private slots:
    void readsNumbers_data();
    void readsNumbers();
    void rejectsNonNumbers_data();
    void rejectsNonNumbers();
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
    QTest::newRow("full-width digits") << u"１２"_s << 12.0;
    QTest::newRow("full-width sign and point") << u"－１．５"_s << -1.5;
    QTest::newRow("ideographic space around") << u"\u3000３\u3000"_s << 3.0;
    QTest::newRow("full-width zero to nine") << u"０１２３４５６７８９"_s << 123456789.0;
    QTest::newRow("full-width plus") << u"＋８"_s << 8.0;
    QTest::newRow("mathematical minus sign") << u"\u22124"_s << -4.0;
    QTest::newRow("full-width and ASCII mixed") << u"1２.５"_s << 12.5;
    QTest::newRow("largest double") << u"1.7976931348623157e308"_s << 1.7976931348623157e308;
}

void TestNumberText::readsNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const std::optional<double> value = logic::readNumber(text);
    QVERIFY(value.has_value());
    QCOMPARE(value.value_or(qQNaN()), expected);
}

void TestNumberText::rejectsNonNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << u"   "_s;
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("digits then letters") << u"12abc"_s;
    QTest::newRow("sign alone") << u"-"_s;
    QTest::newRow("point alone") << u"."_s;
    QTest::newRow("exponent without digits") << u"1e"_s;
    QTest::newRow("two points") << u"1.2.3"_s;
    QTest::newRow("inner blank") << u"1 2"_s;
    QTest::newRow("group separator") << u"1,000"_s;
    QTest::newRow("overflow") << u"1e400"_s;
    QTest::newRow("infinity") << u"inf"_s;
    QTest::newRow("not a number") << u"NaN"_s;
    QTest::newRow("hexadecimal") << u"0x10"_s;
    QTest::newRow("control character") << u"1\u00072"_s;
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
    QTest::newRow("half rounds to even, down") << u"2.5"_s << 2;
    QTest::newRow("half rounds to even, up") << u"1.5"_s << 2;
    QTest::newRow("below one after rounding") << u"0.5"_s << -1;
    QTest::newRow("fraction rounds down") << u"1.2"_s << 1;
    QTest::newRow("fraction over the top, before rounding") << u"999.4"_s << -1;
    QTest::newRow("letters") << u"abc"_s << -1;
}

void TestNumberText::abstinenceMinutes()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const std::optional<qint16> minutes = logic::readAbstinenceMinutes(text);
    QCOMPARE(minutes.has_value() ? int(*minutes) : -1, expected);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
