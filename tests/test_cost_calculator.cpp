// SPDX-License-Identifier: MIT
#include "logic/cost_calculator.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The messages are compared word for word and in order, so a change of wording in the calculator
// has to be made here too.
const QString kNoPrice = u"たばこの単価が選択されていません"_s;
const QString kCustomPriceBlank = u"たばこの単価、本数に入力漏れがあります"_s;
const QString kNoPeriod = u"期間が単価が選択されていません"_s;
const QString kCustomPeriodBlank = u"期間が入力されていません。"_s;
const QString kNoPerDay = u"1日の喫煙本数が入力されていません"_s;
const QString kNoTarget = u"目標金額が入力されていません"_s;
// One message serves several cases: a number beyond a double, an entered whole number above 2^53,
// and a result above it.
const QString kTooLarge = u"計算結果が大きすぎます。入力した数値を確かめてください"_s;

using Price = logic::PackPrice;
using Days = logic::Period;
using logic::CalculationOutcome;
using logic::CostCalculator;
using logic::CostChoices;

// Leaves the free-text fields as they are by default. A caller that picks Other for the period
// sets otherPeriodDays itself, unless a blank one is what it wants to test.
CostChoices choose(Price price, Days period)
{
    CostChoices in;
    in.price = price;
    in.period = period;
    return in;
}

// A price typed in as yen per pack and cigarettes per pack; the price of one cigarette is the
// first divided by the second.
CostChoices customPrice(const QString& yen, const QString& count, Days period)
{
    CostChoices in = choose(Price::Other, period);
    in.otherPackYen = yen;
    in.otherPackCount = count;
    return in;
}

} // namespace

// addColumn and QFETCH carry values in a QVariant, so the type must be registered before it can
// fill a column.
Q_DECLARE_METATYPE(CostChoices)

class TestCostCalculator : public QObject
{
    Q_OBJECT
private slots:
    // Fixes the locale for the whole run, whatever the desktop's. The one test that changes it
    // puts this one back.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void formatsAmounts_data();
    void formatsAmounts();
    void writtenAlikeAndReadBackInEveryLocale_data();
    void writtenAlikeAndReadBackInEveryLocale();
    void floorsReverseResult_data();
    void floorsReverseResult();
    void periodCost_data();
    void periodCost();
    void reverseCalculation_data();
    void reverseCalculation();
    void firstClickWithNothingSet();
    void stepMessagesKeepEarlierValues();
    void valuesSharedBetweenCalculations();
    void zeroPriceSkipsReverseSilently();
    void unreadableTextStopsWithNothingChanged_data();
    void unreadableTextStopsWithNothingChanged();
    void customCountZeroKeepsPrice();
};

// Amounts are rounded to whole yen first and grouped afterwards, and a result of zero is written
// as empty text.
void TestCostCalculator::formatsAmounts_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero is blank") << 0.0 << QString();
    QTest::newRow("below a half is blank") << 0.4 << QString();
    QTest::newRow("a half rounds up") << 0.5 << u"1"_s;
    // Rounding to even would give 2 here. The negative half below goes the same way, to -3.
    QTest::newRow("halves away from zero") << 2.5 << u"3"_s;
    QTest::newRow("three digits") << 750.0 << u"750"_s;
    // Grouping before rounding would miss the comma that the fourth digit brings.
    QTest::newRow("rounds into a new group") << 999.5 << u"1,000"_s;
    QTest::newRow("six digits") << 123456.0 << u"123,456"_s;
    QTest::newRow("seven digits") << 1241000.0 << u"1,241,000"_s;
    QTest::newRow("ten digits") << 1234567890.0 << u"1,234,567,890"_s;
    QTest::newRow("negative") << -1234.0 << u"-1,234"_s;
    QTest::newRow("negative half") << -2.5 << u"-3"_s;
    // Rounds to zero, so it must be blank like zero itself, with no lone minus sign.
    QTest::newRow("negative rounding to zero") << -0.4 << QString();
    // This is 2^53, the end of the range in which a double holds every whole number exactly.
    QTest::newRow("largest exact whole") << 9007199254740992.0 << u"9,007,199,254,740,992"_s;
}

void TestCostCalculator::formatsAmounts()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);
    QCOMPARE(logic::formatAmount(amount), expected);
}

// One written form on every desktop, and a result read back from its own text, so that a
// period cost pasted as the target amount gives the cigarettes a day it was worked out from.
void TestCostCalculator::writtenAlikeAndReadBackInEveryLocale_data()
{
    // The locales differ in what could leak into the text: de_DE groups with points, hi_IN groups
    // in twos after the first three digits, and fa_IR has digits of its own.
    QTest::addColumn<QString>("locale");
    for (const char* locale :
         {"C", "ja_JP", "en_US", "de_DE", "tr_TR", "fr_FR", "de_CH", "hi_IN", "ar_EG", "fa_IR"})
        QTest::newRow(locale) << QString::fromLatin1(locale);
}

// Does all the work under the row's locale, then restores the C locale before the first
// comparison. A failed QCOMPARE returns from the function at once and would otherwise leave the
// row's locale to the tests that follow.
void TestCostCalculator::writtenAlikeAndReadBackInEveryLocale()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    CostCalculator calculator;
    // 340 / 20 is 17 yen a cigarette, and 17 x 20 x 3650 days is 1,241,000. Worked backwards,
    // 1,241,000 / 3650 / 17 is 20 again.
    const CostChoices tenYears = choose(Price::Yen340For20, Days::TenYears);
    const CalculationOutcome cost = calculator.periodCost(tenYears, u"20"_s);
    // If the cost is missing, empty text goes in and the comparisons below report it, instead of
    // an empty optional being read.
    const CalculationOutcome back =
        calculator.reverseCalculation(tenYears, cost.result.value_or(QString()));
    const QString negative = logic::formatAmount(-1234567.5);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(cost.result, std::optional(u"1,241,000"_s));
    QCOMPARE(back.messages, QStringList());
    QCOMPARE(back.result, std::optional(u"20"_s));
    QCOMPARE(calculator.kept().targetAmount, 1241000.0);
    QCOMPARE(negative, u"-1,234,568"_s);
}

// The result is rounded down towards minus infinity, not towards zero, which the negative rows
// tell apart: -2.5 becomes -3 and -0.001 becomes -1.
void TestCostCalculator::floorsReverseResult_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fraction") << 26.67 << u"26"_s;
    QTest::newRow("negative fraction") << -2.5 << u"-3"_s;
    QTest::newRow("small negative") << -0.001 << u"-1"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    // A negative zero must lose its sign in the text.
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    QTest::newRow("whole") << 3.0 << u"3"_s;
    // Unlike formatAmount, this writes no commas.
    QTest::newRow("no group separators") << 12345.9 << u"12345"_s;
}

void TestCostCalculator::floorsReverseResult()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(logic::floorText(value), expected);
}

// The cost is price per cigarette x cigarettes a day x days, rounded at the end. The first row is
// 12.5 x 2 x 30 = 750. The other rows pin the length of each fixed period: 30, 90 and 180 days for
// the months, and 365 days to a year with no leap days.
void TestCostCalculator::periodCost_data()
{
    QTest::addColumn<CostChoices>("inputs");
    QTest::addColumn<QString>("perDay");
    QTest::addColumn<QString>("expected");
    QTest::newRow("250/20, a month, 2 a day")
        << choose(Price::Yen250For20, Days::OneMonth) << u"2"_s << u"750"_s;
    QTest::newRow("340/20, ten years, 20 a day")
        << choose(Price::Yen340For20, Days::TenYears) << u"20"_s << u"1,241,000"_s;
    QTest::newRow("270/20, a year, 10 a day")
        << choose(Price::Yen270For20, Days::OneYear) << u"10"_s << u"49,275"_s;
    QTest::newRow("140/10, three months, 5")
        << choose(Price::Yen140For10, Days::ThreeMonths) << u"5"_s << u"6,300"_s;
    QTest::newRow("750/50, six months, 1")
        << choose(Price::Yen750For50, Days::SixMonths) << u"1"_s << u"2,700"_s;
    QTest::newRow("280/20, three years, 3")
        << choose(Price::Yen280For20, Days::ThreeYears) << u"3"_s << u"45,990"_s;
    QTest::newRow("300/20, five years, 4")
        << choose(Price::Yen300For20, Days::FiveYears) << u"4"_s << u"109,500"_s;
    // 12.5 x 1.5 x 30 is 562.5, so the half rounds up.
    QTest::newRow("fraction a day")
        << choose(Price::Yen250For20, Days::OneMonth) << u"1.5"_s << u"563"_s;
    // A digit typed with a Japanese input method in full width reads the same as a plain one.
    QTest::newRow("full-width count a day")
        << choose(Price::Yen250For20, Days::OneMonth) << u"２"_s << u"750"_s;
    // 5 yen for 2 is 2.5 each. Rounding the price before multiplying would give the same 3 here,
    // but not in the rows with more cigarettes.
    CostChoices twoAndAHalf = customPrice(u"5"_s, u"2"_s, Days::Other);
    twoAndAHalf.otherPeriodDays = u"1"_s;
    QTest::newRow("custom 2.5 yen for a day") << twoAndAHalf << u"1"_s << u"3"_s;
    // A negative number of days is accepted and gives a negative cost: 12.5 x 2 x -1 = -25.
    CostChoices negativeDays = choose(Price::Yen250For20, Days::Other);
    negativeDays.otherPeriodDays = u"-1"_s;
    QTest::newRow("negative custom period") << negativeDays << u"2"_s << u"-25"_s;
    QTest::newRow("custom price of nothing")
        << customPrice(u"0"_s, u"20"_s, Days::OneMonth) << u"2"_s << QString();
    // 1/49 yen is no double: 49 of them a day over 2^52 + 1 days cost exactly 2^52 + 1 yen.
    CostChoices ninthOf = customPrice(u"1"_s, u"49"_s, Days::Other);
    ninthOf.otherPeriodDays = u"4503599627370497"_s;
    QTest::newRow("a price no double holds, near 2^52")
        << ninthOf << u"49"_s << u"4,503,599,627,370,497"_s;
    // 0.3 as a double is a little under 3/10: worked out from it, 4.5 yen would be 4.
    CostChoices oneDay = choose(Price::Yen300For20, Days::Other);
    oneDay.otherPeriodDays = u"1"_s;
    QTest::newRow("a decimal fraction a day, rounded up") << oneDay << u"0.3"_s << u"5"_s;
    CostChoices partOfADay = customPrice(u"1"_s, u"1"_s, Days::Other);
    // 1 x 15 x 0.3 is again exactly 4.5, this time with the fraction in the period.
    partOfADay.otherPeriodDays = u"0.3"_s;
    QTest::newRow("a decimal fraction of a day") << partOfADay << u"15"_s << u"5"_s;
    // This is 2^53 - 1; rows further down show that 2^53 + 1 is refused.
    CostChoices largest = customPrice(u"9007199254740991"_s, u"1"_s, Days::Other);
    largest.otherPeriodDays = u"1"_s;
    QTest::newRow("largest exact whole") << largest << u"1"_s << u"9,007,199,254,740,991"_s;
    // 1,000 / 20 is 50 yen each, and 50 x 2 x 1,500 is 150,000. The commas must be read as
    // grouping in both fields.
    CostChoices grouped = customPrice(u"1,000"_s, u"20"_s, Days::Other);
    grouped.otherPeriodDays = u"1,500"_s;
    QTest::newRow("thousands grouped, as results are written") << grouped << u"2"_s << u"150,000"_s;
}

// A new calculator for each row keeps values from an earlier row from filling a gap.
void TestCostCalculator::periodCost()
{
    QFETCH(CostChoices, inputs);
    QFETCH(QString, perDay);
    QFETCH(QString, expected);
    CostCalculator calculator;
    const CalculationOutcome outcome = calculator.periodCost(inputs, perDay);
    QCOMPARE(outcome.messages, QStringList());
    // Checked apart from the text, because value_or turns a missing result into empty text, and
    // that is just what the row with a price of nothing expects.
    QVERIFY(outcome.result.has_value());
    QCOMPARE(outcome.result.value_or(QString()), expected);
}

// The answer is target / days / price per cigarette, rounded down to whole cigarettes. The first
// row is 500 / 30 / 12.5 = 1.33, so 1.
void TestCostCalculator::reverseCalculation_data()
{
    QTest::addColumn<CostChoices>("inputs");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    QTest::newRow("500 over a month at 250/20")
        << choose(Price::Yen250For20, Days::OneMonth) << u"500"_s << u"1"_s;
    QTest::newRow("target of nothing")
        << choose(Price::Yen250For20, Days::OneMonth) << u"0"_s << u"0"_s;
    // 100 / 365 / 12.5 is about 0.02. Too little money is still an answer, 0, and not a missing
    // result.
    QTest::newRow("too little for one a day")
        << choose(Price::Yen250For20, Days::OneYear) << u"100"_s << u"0"_s;
    QTest::newRow("a year's worth")
        << choose(Price::Yen340For20, Days::OneYear) << u"62050"_s << u"10"_s;
    // 25 / -1 / 10 is -2.5, which goes down to -3.
    CostChoices negative = customPrice(u"10"_s, u"1"_s, Days::Other);
    negative.otherPeriodDays = u"-1"_s;
    QTest::newRow("negative period floors down") << negative << u"25"_s << u"-3"_s;
    // The target times three is 9007199254740990. One third has no exact double, and at this size
    // a small error in it would change the last digits.
    CostChoices third = customPrice(u"1"_s, u"3"_s, Days::Other);
    third.otherPeriodDays = u"1"_s;
    QTest::newRow("a third of a yen, near 2^53")
        << third << u"3002399751580330"_s << u"9007199254740990"_s;
    // 0.1 as a double is a little over 1/10: worked out from it, ten a day would be nine.
    CostChoices tenthOfADay = customPrice(u"1"_s, u"1"_s, Days::Other);
    tenthOfADay.otherPeriodDays = u"0.1"_s;
    QTest::newRow("a decimal fraction of a day") << tenthOfADay << u"1"_s << u"10"_s;
    // Neither 0.07 nor 0.7 is exact as a double. A quotient a hair under ten would be floored to
    // nine.
    CostChoices cents = customPrice(u"0.07"_s, u"1"_s, Days::Other);
    cents.otherPeriodDays = u"1"_s;
    QTest::newRow("a decimal fraction of a yen") << cents << u"0.7"_s << u"10"_s;
}

void TestCostCalculator::reverseCalculation()
{
    QFETCH(CostChoices, inputs);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    CostCalculator calculator;
    const CalculationOutcome outcome = calculator.reverseCalculation(inputs, target);
    QCOMPARE(outcome.messages, QStringList());
    QVERIFY(outcome.result.has_value());
    QCOMPARE(outcome.result.value_or(QString()), expected);
}

// One calculator goes through three clicks, so the later ones also show what the earlier ones left
// behind. With nothing chosen yet, price and period count as zero.
void TestCostCalculator::firstClickWithNothingSet()
{
    CostCalculator calculator;
    CalculationOutcome cost = calculator.periodCost(CostChoices(), QString());
    // Missing choices do not stop the calculation at the first one. The messages are gathered in
    // order: price, period, amount.
    QCOMPARE(cost.messages, (QStringList{kNoPrice, kNoPeriod, kNoPerDay}));
    QVERIFY(!cost.result);

    CalculationOutcome reverse = calculator.reverseCalculation(CostChoices(), QString());
    QCOMPARE(reverse.messages, (QStringList{kNoPrice, kNoPeriod, kNoTarget}));
    QVERIFY(!reverse.result);

    // With the count filled in, the cost of nothing over no days clears the box.
    cost = calculator.periodCost(CostChoices(), u"10"_s);
    QCOMPARE(cost.messages, (QStringList{kNoPrice, kNoPeriod}));
    // An optional holding empty text, which is not the same as no result: this one clears the box.
    QCOMPARE(cost.result, std::optional<QString>(QString()));
    QCOMPARE(calculator.kept().cigarettesPerDay, 10.0);

    // A period but never a price: the price message, then nothing, silently.
    reverse = calculator.reverseCalculation(choose(Price::NotChosen, Days::OneMonth), u"500"_s);
    // The price is still zero, so there is nothing to divide by.
    QCOMPARE(reverse.messages, QStringList{kNoPrice});
    QVERIFY(!reverse.result);
    // The period is kept although no answer came, while the target of 500 is not.
    QCOMPARE(calculator.kept().periodDays, 30.0);
    QCOMPARE(calculator.kept().targetAmount, 0.0);
}

// A blank choice gives its message, and the value from the last good calculation is used in its
// place.
void TestCostCalculator::stepMessagesKeepEarlierValues()
{
    CostCalculator calculator;
    QCOMPARE(calculator.periodCost(choose(Price::Yen250For20, Days::ThreeMonths), u"2"_s).result,
             std::optional(u"2,250"_s));

    // The yen field is blank, so the price stays at 12.5 and the cost is once more 12.5 x 2 x 90 =
    // 2,250.
    CostChoices blankPrice = customPrice(QString(), u"20"_s, Days::ThreeMonths);
    CalculationOutcome outcome = calculator.periodCost(blankPrice, u"2"_s);
    QCOMPARE(outcome.messages, QStringList{kCustomPriceBlank});
    QCOMPARE(outcome.result, std::optional(u"2,250"_s));

    // The reverse case: the new price is taken, and the blank period falls back on the 90 days
    // kept from the first call.
    CostChoices blankDays = choose(Price::Yen340For20, Days::Other);
    outcome = calculator.periodCost(blankDays, u"1"_s);
    QCOMPARE(outcome.messages, QStringList{kCustomPeriodBlank});
    QCOMPARE(outcome.result, std::optional(u"1,530"_s)); // 17 yen x 1 x 90 days
    QCOMPARE(calculator.kept().unitPrice, 17.0);
    QCOMPARE(calculator.kept().periodDays, 90.0);
}

// Both calculations work on the same kept values, so a price and period chosen for one serve the
// other.
void TestCostCalculator::valuesSharedBetweenCalculations()
{
    CostCalculator calculator;
    QCOMPARE(
        calculator.reverseCalculation(choose(Price::Yen250For20, Days::OneMonth), u"500"_s).result,
        std::optional(u"1"_s));
    QCOMPARE(calculator.kept().targetAmount, 500.0);
    // The kept figure is the quotient before rounding down, about 1.33, while the text shown says
    // 1.
    QCOMPARE(calculator.kept().affordablePerDay, 500.0 / 30.0 / 12.5);

    // Nothing chosen now: both messages, then the price and period the reverse left.
    const CalculationOutcome outcome = calculator.periodCost(CostChoices(), u"2"_s);
    QCOMPARE(outcome.messages, (QStringList{kNoPrice, kNoPeriod}));
    // 12.5 x 2 x 30, with both the price and the period coming from the reverse calculation.
    QCOMPARE(outcome.result, std::optional(u"750"_s));
}

// 0 yen for 20 is a valid price, so there is no message, but the target cannot be divided by it.
// Price and period are kept all the same; the target stays at zero.
void TestCostCalculator::zeroPriceSkipsReverseSilently()
{
    CostCalculator calculator;
    const CalculationOutcome outcome =
        calculator.reverseCalculation(customPrice(u"0"_s, u"20"_s, Days::OneMonth), u"500"_s);
    QCOMPARE(outcome.messages, QStringList());
    QVERIFY(!outcome.result);
    QCOMPARE(calculator.kept().unitPrice, 0.0);
    QCOMPARE(calculator.kept().periodDays, 30.0);
    QCOMPARE(calculator.kept().targetAmount, 0.0);
}

// The amount text is the target when reverse is true and the cigarettes a day otherwise. Each row
// expects a single message, naming the field where that is the trouble.
void TestCostCalculator::unreadableTextStopsWithNothingChanged_data()
{
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<CostChoices>("inputs");
    QTest::addColumn<QString>("amountText");
    QTest::addColumn<QStringList>("messages");
    CostChoices days = choose(Price::Yen250For20, Days::Other);
    days.otherPeriodDays = u"abc"_s;
    QTest::newRow("pasted letters as pack price")
        << false << customPrice(u"abc"_s, u"20"_s, Days::OneMonth) << u"2"_s
        << QStringList{u"たばこの値段（円）を数値で入力してください"_s};
    QTest::newRow("pasted letters as count")
        << false << customPrice(u"300"_s, u"x"_s, Days::OneMonth) << u"2"_s
        << QStringList{u"たばこの本数を数値で入力してください"_s};
    QTest::newRow("letters as days")
        << false << days << u"2"_s << QStringList{u"期間（日数）を数値で入力してください"_s};
    QTest::newRow("letters as count a day")
        << false << choose(Price::Yen250For20, Days::OneMonth) << u"two"_s
        << QStringList{u"1日の喫煙本数を数値で入力してください"_s};
    // Spaces are not the same as an empty field: they are reported as not a number, not as
    // missing.
    QTest::newRow("blanks as count a day")
        << false << choose(Price::Yen250For20, Days::OneMonth) << u"  "_s
        << QStringList{u"1日の喫煙本数を数値で入力してください"_s};
    // A word that many number parsers accept must be refused here, as NaN is further down.
    QTest::newRow("infinity as count a day")
        << false << choose(Price::Yen250For20, Days::OneMonth) << u"Infinity"_s
        << QStringList{u"1日の喫煙本数を数値で入力してください"_s};
    // Well formed but above the largest double, about 1.8e308, so it is called too large and not
    // unreadable.
    QTest::newRow("overflowing exponent") << false << choose(Price::Yen250For20, Days::OneMonth)
                                          << u"1e999"_s << QStringList{kTooLarge};
    QTest::newRow("a hundred thousand nines a day")
        << false << choose(Price::Yen250For20, Days::OneMonth) << QString(100000, u'9')
        << QStringList{kTooLarge};
    QTest::newRow("a target beyond a double") << true << choose(Price::Yen250For20, Days::OneMonth)
                                              << u"1e309"_s << QStringList{kTooLarge};
    // Above zero but too small for a double. Read as 0 it would pass for a price of nothing and
    // end without a word.
    QTest::newRow("pack price below a double")
        << true << customPrice(u"1e-400"_s, u"1"_s, Days::OneMonth) << u"500"_s
        << QStringList{u"数値が小さすぎて計算できません。入力した数値を確かめてください"_s};
    // A comma must be followed by a group of three digits. Dropping it would turn 1,5 into 15, so
    // the message explains the notation.
    QTest::newRow("decimal comma a day")
        << false << choose(Price::Yen250For20, Days::OneMonth) << u"1,5"_s
        << QStringList{
               u"1日の喫煙本数は、3桁ごとの区切りを「,」、小数点を「.」として、1,500や0.3のように入力してください"_s};
    CostChoices europeanDays = choose(Price::Yen250For20, Days::Other);
    europeanDays.otherPeriodDays = u"1.234,5"_s;
    QTest::newRow("days grouped by points")
        << false << europeanDays << u"2"_s
        << QStringList{
               u"期間（日数）は、3桁ごとの区切りを「,」、小数点を「.」として、1,500や0.3のように入力してください"_s};
    QTest::newRow("cost beyond exact whole numbers")
        << false << choose(Price::Yen250For20, Days::TenYears) << u"1e300"_s
        << QStringList{kTooLarge};
    // At 12.5 yen over 30 days each cigarette a day costs 375, and 24019198012643 x 375 is
    // 9007199254741125, which is 133 above 2^53. One cigarette fewer would stay below.
    QTest::newRow("cost just beyond 2^53") << false << choose(Price::Yen250For20, Days::OneMonth)
                                           << u"24019198012643"_s << QStringList{kTooLarge};
    // Both numbers fit a double, but their quotient, 1e616, does not.
    QTest::newRow("price per cigarette overflowing")
        << false << customPrice(u"1e308"_s, u"1e-308"_s, Days::OneMonth) << u"1"_s
        << QStringList{kTooLarge};
    // As a double this would round to 2^53 and seem to be in range, so the limit has to be applied
    // to the number as it was typed.
    CostChoices oneDay = customPrice(u"9007199254740993"_s, u"1"_s, Days::Other);
    oneDay.otherPeriodDays = u"1"_s;
    QTest::newRow("pack price 2^53 + 1") << false << oneDay << u"1"_s << QStringList{kTooLarge};
    QTest::newRow("pack price 2^53 + 1, reverse")
        << true << oneDay << u"1"_s << QStringList{kTooLarge};
    // The pack price is in range, but three times it is 9007199254740993, which is 2^53 + 1.
    CostChoices thrice = customPrice(u"3002399751580331"_s, u"1"_s, Days::Other);
    thrice.otherPeriodDays = u"1"_s;
    QTest::newRow("3002399751580331 yen three a day")
        << false << thrice << u"3"_s << QStringList{kTooLarge};
    QTest::newRow("target 2^53 + 1") << true << customPrice(u"1"_s, u"1"_s, Days::OneMonth)
                                     << u"9007199254740993"_s << QStringList{kTooLarge};
    // With 0 cigarettes a day the cost would be 0, yet the period is refused for itself.
    CostChoices manyDays = choose(Price::Yen250For20, Days::Other);
    manyDays.otherPeriodDays = u"9007199254740993"_s;
    QTest::newRow("period of 2^53 + 1 days")
        << false << manyDays << u"0"_s << QStringList{kTooLarge};
    QTest::newRow("2^53 + 1 a day") << false << choose(Price::Yen250For20, Days::OneMonth)
                                    << u"9007199254740993"_s << QStringList{kTooLarge};
    QTest::newRow("letters as target")
        << true << choose(Price::Yen250For20, Days::OneMonth) << u"NaN"_s
        << QStringList{u"目標金額を数値で入力してください"_s};
    // 1 / 30 / 1e-300 is about 3e298, far above 2^53.
    QTest::newRow("reverse beyond exact whole numbers")
        << true << customPrice(u"1e-300"_s, u"1"_s, Days::OneMonth) << u"1"_s
        << QStringList{kTooLarge};
}

// Text that cannot be used is all or nothing, unlike a blank choice: no result, and no kept value
// touched, not even by fields that were read before the bad one.
void TestCostCalculator::unreadableTextStopsWithNothingChanged()
{
    QFETCH(bool, reverse);
    QFETCH(CostChoices, inputs);
    QFETCH(QString, amountText);
    QFETCH(QStringList, messages);
    CostCalculator calculator;
    // These two calls fill the kept values with a price of 13.5 and 180 days, which differ from
    // what the rows choose. A row that stored part of its input before stopping would show.
    QVERIFY(calculator.periodCost(choose(Price::Yen270For20, Days::SixMonths), u"3"_s).result);
    QVERIFY(calculator.reverseCalculation(choose(Price::Yen270For20, Days::SixMonths), u"1000"_s)
                .result);
    const logic::KeptValues before = calculator.kept();

    const CalculationOutcome outcome = reverse ? calculator.reverseCalculation(inputs, amountText)
                                               : calculator.periodCost(inputs, amountText);
    QCOMPARE(outcome.messages, messages);
    QVERIFY(!outcome.result);
    QVERIFY(calculator.kept() == before);
}

// A pack of 0 cigarettes would mean dividing by zero. It is handled like a blank price: a message,
// then the calculation goes on with the 15 yen kept from the first call, 15 x 1 x 30 = 450.
void TestCostCalculator::customCountZeroKeepsPrice()
{
    CostCalculator calculator;
    QVERIFY(calculator.periodCost(choose(Price::Yen300For20, Days::OneMonth), u"1"_s).result);
    const CalculationOutcome outcome =
        calculator.periodCost(customPrice(u"300"_s, u"0"_s, Days::OneMonth), u"1"_s);
    QCOMPARE(outcome.messages, QStringList{u"たばこの本数に0は指定できません"_s});
    QCOMPARE(outcome.result, std::optional(u"450"_s)); // still 15 yen a cigarette
    QCOMPARE(calculator.kept().unitPrice, 15.0);
}

// The calculator needs no window, so this starts a core application and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestCostCalculator)
#include "test_cost_calculator.moc"
