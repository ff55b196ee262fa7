// SPDX-License-Identifier: MIT
#include "logic/exact_fraction.h"

#include <QTest>

#include <cstdint>
#include <limits>

using namespace Qt::StringLiterals;
using logic::Exact;
using logic::ExactFraction;

namespace {

// A size in decimal where it fits a word, in hexadecimal beyond.
QString written(const ExactFraction::Wide& size)
{
    // A number that fits the low word is written in decimal, so the usual expected values can be
    // read as they stand.
    if (size.high == 0)
        return QString::number(size.low);
    // The low word is padded to sixteen digits because hexadecimal drops leading zeros. For 10^38
    // it is 098a224000000000, and losing its first 0 would shift the upper word down one digit.
    return u"0x"_s + QString::number(size.high, 16) +
           QString::number(size.low, 16).rightJustified(16, u'0');
}

// "-5/2", "3/10", "0/1"; "nothing" where there is no fraction.
QString written(const Exact& value)
{
    // This check has to come before the dereferences below, as an absent value has no numerator to
    // read.
    if (!value)
        return u"nothing"_s;
    return (value->isNegative() ? u"-"_s : QString()) + written(value->numerator()) + u'/' +
           written(value->denominator());
}

// Takes the integer without passing through a double, which could not hold every value above 2^53,
// such as 2^63 - 1.
Exact whole(std::int64_t value)
{
    return ExactFraction(value);
}

// Beyond what a std::int64_t holds; no double gives them, as a double is read as the shortest
// decimal that gives it back (2^63 as 9223372036854776000).
const Exact kTwoTo63 = logic::times(whole(std::int64_t{1} << 62), whole(2));
// One bit more than a single word holds: the high word is 1 and the low word 0.
const Exact kTwoTo64 = logic::times(whole(std::int64_t{1} << 62), whole(4));

} // namespace

// Qt Test pairs each test slot with the slot of the same name ending in _data, and runs the test
// once for every row made there.
class TestExactFraction : public QObject
{
    Q_OBJECT
private slots:
    void decimalOfADouble_data();
    void decimalOfADouble();
    void arithmetic_data();
    void arithmetic();
    void wholeNumbers_data();
    void wholeNumbers();
};

void TestExactFraction::decimalOfADouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0.3, not the double below it") << 0.3 << u"3/10"_s;
    QTest::newRow("negative half-way") << -2.5 << u"-5/2"_s;
    QTest::newRow("whole") << 280.0 << u"280/1"_s;
    QTest::newRow("zero") << 0.0 << u"0/1"_s;
    QTest::newRow("negative zero has no sign") << -0.0 << u"0/1"_s;
    QTest::newRow("decimals as typed") << 123456789.123 << u"123456789123/1000"_s;
    // The sum is the double written 0.30000000000000004, that is 30000000000000004 / 10^17;
    // dividing both sides by 4 gives the expected fraction.
    QTest::newRow("seventeen digits, reduced")
        << 0.1 + 0.2 << u"7500000000000001/25000000000000000"_s;
    QTest::newRow("2^53") << 9007199254740992.0 << u"9007199254740992/1"_s;
    QTest::newRow("2^63, as its shortest decimal")
        << 9223372036854775808.0 << u"9223372036854776000/1"_s;
    QTest::newRow("10^20 spans both words") << 1e20 << u"0x56bc75e2d63100000/1"_s;
    QTest::newRow("10^38, the largest power of ten in 128 bits")
        << 1e38 << u"0x4b3b4ca85a86c47a098a224000000000/1"_s;
    // 2^128 is about 3.4 * 10^38, so this numerator no longer fits; for 10^-39 below, it is the
    // denominator that does not.
    QTest::newRow("10^39 is too large") << 1e39 << u"nothing"_s;
    QTest::newRow("10^-38 is fine enough") << 1e-38 << u"1/0x4b3b4ca85a86c47a098a224000000000"_s;
    QTest::newRow("10^-39 is too fine") << 1e-39 << u"nothing"_s;
    QTest::newRow("the least double") << std::numeric_limits<double>::denorm_min() << u"nothing"_s;
    QTest::newRow("the largest double") << std::numeric_limits<double>::max() << u"nothing"_s;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"nothing"_s;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"nothing"_s;
}

void TestExactFraction::decimalOfADouble()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    // Comparing the text checks sign, reduction and absence at once, and a failure prints readable
    // fractions.
    QCOMPARE(written(logic::exactly(value)), expected);
}

void TestExactFraction::arithmetic_data()
{
    using logic::exactly;
    using logic::over;
    using logic::times;
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("expected");
    // The result becomes text while the table is built, so the calculation runs here and the test
    // slot only compares two strings.
    auto row = [](const char* name, const Exact& result, const QString& expected) {
        QTest::newRow(name) << written(result) << expected;
    };
    row("0.3 yen a day for 15 days", times(exactly(0.3), exactly(15)), u"9/2"_s);
    row("signs", times(exactly(-0.5), exactly(-4)), u"2/1"_s);
    row("one negative side", times(exactly(-0.5), exactly(3)), u"-3/2"_s);
    row("zero loses the sign", times(exactly(-0.5), exactly(0)), u"0/1"_s);
    row("cancels across", times(over(exactly(7), exactly(3)), over(exactly(3), exactly(7))),
        u"1/1"_s);
    // Each factor fits one word, being below 2^64 (about 1.8 * 10^19), but the product needs 127
    // bits.
    row("10^19 squared: words carried into the upper one", times(exactly(1e19), exactly(1e19)),
        u"0x4b3b4ca85a86c47a098a224000000000/1"_s);
    row("2^63 times 2^64 is 2^127", times(kTwoTo63, kTwoTo64),
        u"0x80000000000000000000000000000000/1"_s);
    row("2^64 squared is beyond", times(kTwoTo64, kTwoTo64), u"nothing"_s);
    // The factors are 0xC000000000000000 and 2^64 + 2^63. Their partial products put 3 * 2^61 and
    // 3 * 2^62 into the upper word; each fits, but the sum, 9 * 2^61, exceeds 2^64.
    row("3 * 2^62 times 3 * 2^63: the carry into the upper word is beyond",
        times(times(whole(3LL << 61), whole(2)), times(whole(3LL << 61), whole(4))), u"nothing"_s);
    row("2^127 times 2 is beyond", times(times(kTwoTo63, kTwoTo64), exactly(2)), u"nothing"_s);
    row("10^20 times 10^19 is beyond", times(exactly(1e20), exactly(1e19)), u"nothing"_s);
    // Absence wins over zero: multiplying by 0 must not turn a failed conversion into 0/1.
    row("nothing stays nothing", times(exactly(1e39), exactly(0)), u"nothing"_s);
    row("a third", over(exactly(1), exactly(3)), u"1/3"_s);
    row("over a negative", over(exactly(0.3), exactly(-0.1)), u"-3/1"_s);
    // The common factor is 2 * 10^37, itself wider than one word.
    row("reduced in 128 bits", over(exactly(1e38), exactly(6e37)), u"5/3"_s);
    row("reduced by a factor of 2^38 * 5^20", over(exactly(1e38), exactly(3e20)),
        u"1000000000000000000/3"_s);
    row("over zero", over(exactly(1), exactly(0)), u"nothing"_s);
    row("over nothing", over(exactly(1), exactly(1e39)), u"nothing"_s);
    // In doubles, 1.0 / 49 * 49 comes out just below 1; the fraction gives back exactly 1.
    row("the cost of 1/49 yen", times(over(exactly(1), exactly(49)), exactly(49)), u"1/1"_s);
}

void TestExactFraction::arithmetic()
{
    QFETCH(QString, result);
    QFETCH(QString, expected);
    QCOMPARE(result, expected);
}

void TestExactFraction::wholeNumbers_data()
{
    using logic::exactly;
    using logic::over;
    using logic::times;
    QTest::addColumn<QString>("rounded");
    QTest::addColumn<QString>("floored");
    QTest::addColumn<QString>("expectedRounded");
    QTest::addColumn<QString>("expectedFloored");
    auto text = [](std::optional<std::int64_t> value) {
        return value ? QString::number(*value) : u"nothing"_s;
    };
    // Every value passed here must hold a fraction, as it is dereferenced unchecked. "nothing" in
    // these rows means that the whole number does not fit, not that the fraction is absent.
    auto row = [&](const char* name, const Exact& value, const QString& rounded,
                   const QString& floored) {
        QTest::newRow(name) << text(value->rounded()) << text(value->floored()) << rounded
                            << floored;
    };
    row("zero", whole(0), u"0"_s, u"0"_s);
    // An exact half rounds away from zero: 9/2 gives 5, and -9/2 in the next row gives -5, which
    // is also its floor.
    row("4.5 yen", times(exactly(0.3), exactly(15)), u"5"_s, u"4"_s);
    row("-4.5 yen", times(exactly(-0.3), exactly(15)), u"-5"_s, u"-5"_s);
    row("2.25", over(exactly(9), exactly(4)), u"2"_s, u"2"_s);
    row("7/3", over(exactly(7), exactly(3)), u"2"_s, u"2"_s);
    row("-7/3", over(exactly(-7), exactly(3)), u"-2"_s, u"-3"_s);
    row("-2/3", over(exactly(-2), exactly(3)), u"-1"_s, u"-1"_s);
    // Rounding reaches 0 and must show no minus sign, while the floor still goes down to -1.
    row("-1/3", over(exactly(-1), exactly(3)), u"0"_s, u"-1"_s);
    row("128-bit over 128-bit", over(exactly(1e38), exactly(3e20)), u"333333333333333333"_s,
        u"333333333333333333"_s);
    // The value is -333333333333333333.33..., so the floor lies one below the rounded number.
    row("negative, 128-bit", over(exactly(-1e38), exactly(3e20)), u"-333333333333333333"_s,
        u"-333333333333333334"_s);
    row("the largest 64-bit number", whole(std::numeric_limits<std::int64_t>::max()),
        u"9223372036854775807"_s, u"9223372036854775807"_s);
    row("-(2^63 - 1)", whole(-std::numeric_limits<std::int64_t>::max()), u"-9223372036854775807"_s,
        u"-9223372036854775807"_s);
    // A std::int64_t could hold this value, but the accepted range is symmetric, from -(2^63 - 1)
    // to 2^63 - 1.
    row("-2^63 is beyond either way", whole(std::numeric_limits<std::int64_t>::min()), u"nothing"_s,
        u"nothing"_s);
    // The quotient is about 2^63 - 1844.67, or 9223372036854773963.33. Doubles just below 2^63 lie
    // 1024 apart, so only exact division finds the last digits.
    row("2^64 over seventeen digits", over(kTwoTo64, exactly(2.0000000000000004)),
        u"9223372036854773963"_s, u"9223372036854773963"_s);
    row("2^63 is beyond", kTwoTo63, u"nothing"_s, u"nothing"_s);
    row("10^38 / 3", over(exactly(1e38), exactly(3)), u"nothing"_s, u"nothing"_s);
}

void TestExactFraction::wholeNumbers()
{
    QFETCH(QString, rounded);
    QFETCH(QString, floored);
    QFETCH(QString, expectedRounded);
    QFETCH(QString, expectedFloored);
    // QCOMPARE leaves the slot on a failure, so the floor is compared only once the rounded number
    // is right.
    QCOMPARE(rounded, expectedRounded);
    QCOMPARE(floored, expectedFloored);
}

// Runs on a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TestExactFraction)
#include "test_exact_fraction.moc"
