// SPDX-License-Identifier: MIT
// Reading an integer from a desktop's XSETTINGS property: both byte orders, every kind of
// setting before the one asked for, and properties that are cut short or lie about their
// lengths, as a misbehaving settings manager could write them.
#include "logic/xsettings.h"
#include "support/xsettings_property.h"

#include <QTest>

#include <optional>

// Feeds logic::xsettingsInteger properties built byte by byte and compares what it returns with an
// expected optional. integer_data fills a table of property, name and expected value, and Qt Test
// then runs integer once for each row. The property builder makes the sound inputs, and the two
// helpers below overwrite lengths inside finished bytes to make the lying ones. An empty optional
// means that no integer can be had under that name, which is different from an integer of 0.
Q_DECLARE_METATYPE(std::optional<qint32>)

namespace {

using Property = XSettingsProperty;

// Writes in little-endian order, so it suits only properties built in the default order. The
// string row puts 0xfffffff0 at offset 36: added to the string's start at 40, it would wrap to 24
// in 32-bit arithmetic and land back inside the property.
QByteArray withCard32At(QByteArray bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// A header, then one setting whose name is said to be far longer than the bytes that follow.
QByteArray nameRunningPastTheEnd()
{
    QByteArray bytes = Property().integer("Net/CursorBlink", 1).bytes();
    // The name's length is the 16-bit field at offset 14, after the header (12), the type (1) and
    // a pad byte (1). Both bytes set claim 65535, whichever the byte order.
    bytes[14] = '\xff';
    bytes[15] = '\xff';
    return bytes;
}

} // namespace

class TestXSettings : public QObject
{
    Q_OBJECT
private slots:
    void integer_data();
    void integer();
};

void TestXSettings::integer_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<std::optional<qint32>>("expected");

    // The first name is a prefix of the second, so a match on the prefix alone would give 1
    // instead of 1200.
    const Property caret = Property()
                               .integer("Net/CursorBlink", 1)
                               .integer("Net/CursorBlinkTime", 1200)
                               .integer("Gtk/CursorBlinkTimeout", 10);
    QTest::newRow("least significant byte first")
        << caret.bytes() << QByteArray("Net/CursorBlinkTime") << std::optional<qint32>(1200);
    QTest::newRow("most significant byte first")
        << Property(true).integer("Net/CursorBlink", 1).integer("Net/CursorBlinkTime", 1200).bytes()
        << QByteArray("Net/CursorBlinkTime") << std::optional<qint32>(1200);
    QTest::newRow("the last of several")
        << caret.bytes() << QByteArray("Gtk/CursorBlinkTimeout") << std::optional<qint32>(10);
    QTest::newRow("negative") << Property().integer("Gtk/CursorBlinkTimeout", -5).bytes()
                              << QByteArray("Gtk/CursorBlinkTimeout") << std::optional<qint32>(-5);
    // Both settings before the integer must be stepped over by their own sizes. The expected 0 is
    // a value found, not an absence.
    QTest::newRow("after a string and a colour")
        << Property()
               .string("Net/ThemeName", "Adwaita")
               .color("Gtk/ColorPalette")
               .integer("Net/CursorBlink", 0)
               .bytes()
        << QByteArray("Net/CursorBlink") << std::optional<qint32>(0);
    QTest::newRow("a longer name that starts the same")
        << Property().integer("Net/CursorBlinkTime", 1200).bytes() << QByteArray("Net/CursorBlink")
        << std::optional<qint32>();
    QTest::newRow("the name holds a string")
        << Property().string("Net/CursorBlink", "1").bytes() << QByteArray("Net/CursorBlink")
        << std::optional<qint32>();
    QTest::newRow("not there") << caret.bytes() << QByteArray("Xft/DPI") << std::optional<qint32>();
    QTest::newRow("empty") << QByteArray() << QByteArray("Net/CursorBlink")
                           << std::optional<qint32>();
    QTest::newRow("header cut short")
        << caret.bytes().left(10) << QByteArray("Net/CursorBlink") << std::optional<qint32>();
    // Two of the last value's four bytes remain, while its name is still whole.
    QTest::newRow("value cut short")
        << caret.bytes().chopped(2) << QByteArray("Gtk/CursorBlinkTimeout")
        << std::optional<qint32>();
    // The name is absent, so the search goes on past the one real setting and has to stop at the
    // end of the bytes, not at the count.
    QTest::newRow("more settings claimed than there are")
        << Property().integer("Net/CursorBlink", 1).claimCount(0xffffffff).bytes()
        << QByteArray("Xft/DPI") << std::optional<qint32>();
    // The count rules even though the second setting's bytes are there.
    QTest::newRow("fewer settings claimed than there are")
        << Property(caret).claimCount(1).bytes() << QByteArray("Net/CursorBlinkTime")
        << std::optional<qint32>();
    // The size of an unknown type's value cannot be known, so nothing after it can be located.
    QTest::newRow("a type the format does not have before it")
        << Property().unknown("Net/Future", 9).integer("Net/CursorBlink", 1).bytes()
        << QByteArray("Net/CursorBlink") << std::optional<qint32>();
    // The first byte gives the order: 0 for least significant first, 1 for most.
    QTest::newRow("a byte order that is neither")
        << QByteArray(caret.bytes()).replace(0, 1, QByteArrayView("\x02"))
        << QByteArray("Net/CursorBlinkTime") << std::optional<qint32>();
    QTest::newRow("a name running past the end")
        << nameRunningPastTheEnd() << QByteArray("Net/CursorBlink") << std::optional<qint32>();
    // The string's length sits after the header (12 bytes), the setting's type, pad and
    // name length (4), its name padded (16) and its serial (4).
    QTest::newRow("a string running past the end before it")
        << withCard32At(
               Property().string("Net/ThemeName", "Adwaita").integer("Net/CursorBlink", 1).bytes(),
               36, 0xfffffff0)
        << QByteArray("Net/CursorBlink") << std::optional<qint32>();
}

void TestXSettings::integer()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, name);
    QFETCH(std::optional<qint32>, expected);
    // Compares the optionals whole, so a missing value never passes for 0.
    QCOMPARE(logic::xsettingsInteger(property, name), expected);
}

QTEST_GUILESS_MAIN(TestXSettings)
#include "test_xsettings.moc"
