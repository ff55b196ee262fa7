// SPDX-License-Identifier: MIT
#include "app/environment.h"

#include <QTest>

#include <vector>

class TestEnvironment : public QObject
{
    Q_OBJECT
private slots:
    void screenScaleFactors_data();
    void screenScaleFactors();
    void commandLine_data();
    void commandLine();
};

// The rows treat the list as entries split at semicolons, each a number or a name, "=" and a
// number. One number outside 0.25 to 16 makes the whole list unusable.
void TestEnvironment::screenScaleFactors_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("usable");
    QTest::newRow("one factor") << QByteArray("2") << true;
    QTest::newRow("one per screen, in order") << QByteArray("1.5;2") << true;
    QTest::newRow("by screen name") << QByteArray("HDMI-1=1.5;DP-2=2") << true;
    // Blanks on either side of a number do not spoil it, with or without a screen name.
    QTest::newRow("blanks round a factor") << QByteArray(" 1.25 ;DP-2= 2 ") << true;
    // Both limits are themselves allowed; 0.24 and 16.5 below fall just outside.
    QTest::newRow("smallest and largest") << QByteArray("0.25;16") << true;
    // The number is what follows the last "=", here 0, which is too small. Splitting at the first
    // one would leave "name=0", which is no number and would be let through.
    QTest::newRow("the factor after the last =") << QByteArray("odd=name=0") << false;
    // Text that is not a number does not count against the list; only a number out of range does.
    QTest::newRow("no number at all, Qt's to pass over") << QByteArray("big;DP-2=x") << true;
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("negative") << QByteArray("-1") << false;
    QTest::newRow("below the smallest") << QByteArray("0.24") << false;
    QTest::newRow("above the largest") << QByteArray("16.5") << false;
    QTest::newRow("absurd") << QByteArray("1e9") << false;
    QTest::newRow("one bad among good") << QByteArray("1.5;0;2") << false;
    QTest::newRow("one bad by name") << QByteArray("HDMI-1=1;DP-2=100") << false;
    QTest::newRow("the last of several") << QByteArray("1;1;1;-2") << false;
}

void TestEnvironment::screenScaleFactors()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, usable);
    QCOMPARE(environment::usableScales(list), usable);
}

// Whether an option was given is a column apart from its value, because an empty value and a
// missing option both compare as an empty byte array.
void TestEnvironment::commandLine_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("platformGiven");
    QTest::addColumn<bool>("displayGiven");
    // The first argument is the program's name, as in a real argv.
    QTest::newRow("none") << QByteArrayList{"soravel"} << QByteArray() << QByteArray() << false
                          << false;
    QTest::newRow("one dash") << QByteArrayList{"soravel", "-platform", "xcb"} << QByteArray("xcb")
                              << QByteArray() << true << false;
    QTest::newRow("two dashes, both")
        << QByteArrayList{"soravel", "--display", ":1", "--platform", "wayland"}
        << QByteArray("wayland") << QByteArray(":1") << true << true;
    // When an option is repeated, the first value is kept.
    QTest::newRow("the first of two")
        << QByteArrayList{"soravel", "-display", ":1", "-display", ":2"} << QByteArray()
        << QByteArray(":1") << false << true;
    QTest::newRow("an empty value is still given") << QByteArrayList{"soravel", "-platform", ""}
                                                   << QByteArray() << QByteArray() << true << false;
    // Nothing follows the option, so it counts as not given, unlike the empty value in the row
    // above.
    QTest::newRow("an option without its value")
        << QByteArrayList{"soravel", "-platform"} << QByteArray() << QByteArray() << false << false;
    QTest::newRow("three dashes are not Qt's") << QByteArrayList{"soravel", "---platform", "xcb"}
                                               << QByteArray() << QByteArray() << false << false;
}

void TestEnvironment::commandLine()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(bool, platformGiven);
    QFETCH(bool, displayGiven);
    std::vector<char*> argv;
    // The loop takes references because argv needs writable pointers into the byte arrays
    // themselves. `arguments` must stay alive and unchanged for as long as argv is used.
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    // C and C++ promise a null pointer at argv[argc]. It is not included in the count passed
    // below, so an option in last place has only this null after it.
    argv.push_back(nullptr);
    const environment::CommandLine read =
        environment::readCommandLine(int(arguments.size()), argv.data());
    // Presence is compared first: for the row with an empty value, the value_or() checks below
    // would pass even if the option had been missed.
    QCOMPARE(read.platform.has_value(), platformGiven);
    QCOMPARE(read.display.has_value(), displayGiven);
    QCOMPARE(read.platform.value_or(QByteArray()), platform);
    QCOMPARE(read.display.value_or(QByteArray()), display);
}

// Only strings are handled here, so no display is needed and the platform options under test do
// not affect the test program.
QTEST_GUILESS_MAIN(TestEnvironment)
#include "test_environment.moc"
