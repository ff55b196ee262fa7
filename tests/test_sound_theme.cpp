// SPDX-License-Identifier: MIT
// Which file plays the alarm for the theme the desktop names, in data folders made by the
// test, and the theme's name as an XSETTINGS manager's property carries it.
#include "logic/sound_theme.h"
#include "logic/xsettings.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Checks two pieces of logic without a desktop: the search for an alarm sound through themes in
// data folders, and the reading of a string setting out of an XSETTINGS property. For the search,
// each data row lists files as text, DataFolders writes them to a temporary directory, and the
// paths found are turned back into the same notation to be compared in order. For the property,
// settingsProperty() builds the bytes, and some rows then damage them at known offsets. The theme
// index reader is also tried directly on a text.
const QString kEvent = u"alarm-clock-elapsed"_s;

// Two data folders, the user's and the system's, filled from "folder:path" lines; a path
// ending in index.theme gets the text after the "|".
class DataFolders
{
public:
    explicit DataFolders(const QStringList& files)
    {
        // An alarm line has no "|" and so makes an empty file: the search goes by names and
        // places, not by sound data.
        for (const QString& line : files) {
            const QString where = line.section(u'|', 0, 0);
            // Everything after the first "|" is the text, so a later "|" would stay in it.
            QString text = line.section(u'|', 1);
            const QString path =
                m_root.filePath(where.section(u':', 0, 0)) + u'/' + where.section(u':', 1);
            // Opening a file for writing doesn't create its parent folders, so they are made
            // first.
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(path));
            // A ";" stands for a line end, which keeps an index on one line here: "[Sound
            // Theme];Inherits=b" is written as two lines.
            file.write(text.replace(u';', u'\n').toUtf8());
        }
    }
    QStringList folders() const
    {
        // The order is the precedence: the user's folder comes before the system's, and the row
        // about the user's copy depends on it.
        return {m_root.filePath(u"user"_s), m_root.filePath(u"system"_s)};
    }
    // The files found, as "folder:path" again.
    QStringList found(const QString& theme, const QStringList& locales = {}) const
    {
        // Each absolute path is made relative to the root, then only its first slash becomes a
        // colon: "system/sounds/ocean/stereo/x.oga" turns into "system:sounds/ocean/stereo/x.oga",
        // which compares directly with the lines the files were made from.
        QStringList shown;
        for (const QString& file : logic::soundThemeFiles(kEvent, theme, folders(), locales))
            shown.append(QDir(m_root.path())
                             .relativeFilePath(file)
                             .replace(QRegularExpression(u"^([a-z]+)/"_s), u"\\1:"_s));
        return shown;
    }

private:
    // Deletes the folders when it is destroyed, so a DataFolders must live as long as its files
    // are looked up.
    QTemporaryDir m_root;
};

const QString kFreedesktopIndex =
    u"system:sounds/freedesktop/index.theme|[Sound Theme];Name=Default;Directories=stereo;"
    "[stereo];OutputProfile=stereo"_s;
const QString kFreedesktopAlarm = u"system:sounds/freedesktop/stereo/alarm-clock-elapsed.oga"_s;

// A property as a manager writes it: the byte order, the serial, then each setting.
QByteArray settingsProperty(bool bigEndian,
                            const QList<std::tuple<int, QByteArray, QByteArray>>& settings)
{
    QByteArray bytes;
    const auto number = [&](quint32 value, int width) {
        for (int i = 0; i < width; ++i) {
            // For 7 in four bytes, big-endian shifts by 24, 16, 8, 0 and gives 00 00 00 07;
            // little-endian shifts by 0, 8, 16, 24 and gives 07 00 00 00.
            const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            bytes.append(char((value >> shift) & 0xff));
        }
    };
    const auto pad = [&] {
        // Fills up to a multiple of four counted from the start of the property. The header is 12
        // bytes, so this also aligns each name and string by itself.
        while (bytes.size() % 4)
            bytes.append('\0');
    };
    bytes.append(char(bigEndian ? 1 : 0));
    bytes.append(3, '\0');
    number(7, 4);
    number(quint32(settings.size()), 4);
    for (const auto& [type, name, value] : settings) {
        bytes.append(char(type));
        bytes.append('\0');
        number(quint32(name.size()), 2);
        bytes.append(name);
        pad();
        number(1, 4);
        if (type == 1) {
            number(quint32(value.size()), 4);
            bytes.append(value);
            pad();
        } else {
            // Other values are copied as given, with neither length nor padding, so callers pass
            // them in whole groups of four bytes, as the 4 and 8 bytes below are.
            bytes.append(value);
        }
    }
    return bytes;
}

} // namespace

class TestSoundTheme : public QObject
{
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void localeFirst();
    void index();
    void xsettings_data();
    void xsettings();
};

void TestSoundTheme::lookup_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QStringList>("expected");
    const QStringList base{kFreedesktopIndex, kFreedesktopAlarm};
    QTest::newRow("no theme named: freedesktop")
        << base << QString() << QStringList{kFreedesktopAlarm};
    // The ocean index names no parent, yet freedesktop still follows as the last resort.
    QTest::newRow("the named theme first, freedesktop last")
        << base + QStringList{u"system:sounds/ocean/index.theme|[Sound Theme];Directories=stereo"_s,
                              u"system:sounds/ocean/stereo/alarm-clock-elapsed.oga"_s}
        << u"ocean"_s
        << QStringList{u"system:sounds/ocean/stereo/alarm-clock-elapsed.oga"_s, kFreedesktopAlarm};
    QTest::newRow("the user's copy of a theme before the system's")
        << base + QStringList{u"user:sounds/freedesktop/stereo/alarm-clock-elapsed.wav"_s}
        << QString()
        << QStringList{u"user:sounds/freedesktop/stereo/alarm-clock-elapsed.wav"_s,
                       kFreedesktopAlarm};
    // Only mine and mid have an index. The stereo folders of deep and other are searched without
    // one, and deep, reached through mid, comes before other.
    QTest::newRow("inherited, depth first, before the second parent")
        << base + QStringList{u"system:sounds/mine/index.theme|[Sound Theme];Inherits=mid,other"_s,
                              u"system:sounds/mid/index.theme|[Sound Theme];Inherits=deep"_s,
                              u"system:sounds/deep/stereo/alarm-clock-elapsed.ogg"_s,
                              u"system:sounds/other/stereo/alarm-clock-elapsed.oga"_s}
        << u"mine"_s
        << QStringList{u"system:sounds/deep/stereo/alarm-clock-elapsed.ogg"_s,
                       u"system:sounds/other/stereo/alarm-clock-elapsed.oga"_s, kFreedesktopAlarm};
    // Freedesktop is reached through b and is the last resort too, but its file is expected once.
    QTest::newRow("a chain that runs in a circle ends")
        << base + QStringList{u"system:sounds/a/index.theme|[Sound Theme];Inherits=b"_s,
                              u"system:sounds/b/index.theme|[Sound Theme];Inherits=a,freedesktop"_s}
        << u"a"_s << QStringList{kFreedesktopAlarm};
    // The folder is chosen by its OutputProfile, not by its name: "front" is taken and "5.1" is
    // left out.
    QTest::newRow("only the stereo folders of a theme")
        << base + QStringList{u"system:sounds/surround/index.theme|[Sound Theme];Directories=5.1,"
                              "front;[5.1];OutputProfile=5.1;[front];OutputProfile=stereo"_s,
                              u"system:sounds/surround/5.1/alarm-clock-elapsed.oga"_s,
                              u"system:sounds/surround/front/alarm-clock-elapsed.oga"_s}
        << u"surround"_s
        << QStringList{u"system:sounds/surround/front/alarm-clock-elapsed.oga"_s,
                       kFreedesktopAlarm};
    // The .disabled file ends the search with nothing, although freedesktop has an alarm to fall
    // back on.
    QTest::newRow("turned off in the user's theme")
        << base + QStringList{u"user:sounds/quiet/stereo/alarm-clock-elapsed.disabled"_s}
        << u"quiet"_s << QStringList();
    // The name loses its last dashed part at a time: alarm-clock-elapsed, alarm-clock, alarm. Each
    // is tried in all themes before the next, so freedesktop's alarm-clock wins over the alarm in
    // the named theme, which isn't listed at all.
    QTest::newRow("a shorter name only where no theme has the whole one")
        << QStringList{kFreedesktopIndex, u"system:sounds/mine/stereo/alarm.oga"_s,
                       u"system:sounds/freedesktop/stereo/alarm-clock.oga"_s}
        << u"mine"_s << QStringList{u"system:sounds/freedesktop/stereo/alarm-clock.oga"_s};
    // "sounds/../stereo" would lead to the file made here, so only a check of the name keeps it
    // out of the result.
    QTest::newRow("a name that steps out of the sounds folder is passed over")
        << base + QStringList{u"system:stereo/alarm-clock-elapsed.oga"_s} << u".."_s
        << QStringList{kFreedesktopAlarm};
    QTest::newRow("a name with a slash is passed over")
        << base + QStringList{u"system:sounds/a/b/stereo/alarm-clock-elapsed.oga"_s} << u"a/b"_s
        << QStringList{kFreedesktopAlarm};
    // The "#" run is a comment line, so only its size spoils this index. Unlike a theme with no
    // index, whose stereo folder is searched, this one loses its own stereo file.
    QTest::newRow("an index too large to be one gives the theme no folders")
        << base + QStringList{u"system:sounds/big/index.theme|[Sound Theme];Inherits=x;"_s +
                                  QString(70'000, u'#'),
                              u"system:sounds/big/stereo/alarm-clock-elapsed.oga"_s}
        << u"big"_s << QStringList{kFreedesktopAlarm};
}

void TestSoundTheme::lookup()
{
    QFETCH(QStringList, files);
    QFETCH(QString, theme);
    QFETCH(QStringList, expected);
    const DataFolders data(files);
    // Compares the order as well as the files, since the order is the precedence.
    QCOMPARE(data.found(theme), expected);
}

void TestSoundTheme::localeFirst()
{
    const DataFolders data({kFreedesktopIndex, kFreedesktopAlarm,
                            u"system:sounds/freedesktop/stereo/ja/alarm-clock-elapsed.oga"_s});
    // No ja_JP folder exists, so the ja one answers; the file without a locale still follows it.
    QCOMPARE(data.found(QString(), {u"ja_JP"_s, u"ja"_s}),
             (QStringList{u"system:sounds/freedesktop/stereo/ja/alarm-clock-elapsed.oga"_s,
                          kFreedesktopAlarm}));
    QCOMPARE(data.found(QString(), {u"de_DE"_s, u"de"_s}), QStringList{kFreedesktopAlarm});
}

void TestSoundTheme::index()
{
    const logic::SoundThemeIndex index = logic::readSoundThemeIndex(
        "# comment\n[Sound Theme]\nName=Mine\nInherits = ocean, ../up ,freedesktop\n"
        "Directories=stereo,quad\n\n[quad]\nOutputProfile=4.0\n[stereo]\nOutputProfile=stereo\n");
    // Blanks around "=" and the commas are dropped, and so is "../up", a parent that would step
    // out of the folder.
    QCOMPARE(index.inherits, (QStringList{u"ocean"_s, u"freedesktop"_s}));
    // The quad folder goes because its profile is 4.0.
    QCOMPARE(index.directories, QStringList{u"stereo"_s});
}

void TestSoundTheme::xsettings_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    const QByteArray theme = "Net/SoundThemeName";
    // The theme comes last, so the reader must step correctly over an integer, a colour and
    // another string to reach it. The explicit length keeps the zero bytes of the first value.
    const QList<std::tuple<int, QByteArray, QByteArray>> desktop{
        {0, "Net/EnableEventSounds", QByteArray("\1\0\0\0", 4)},
        {2, "Gtk/Colour", QByteArray(8, '\x7f')},
        {1, "Net/ThemeName", "Adwaita"},
        {1, theme, "ocean"},
    };
    QTest::newRow("little-endian, among other settings")
        << settingsProperty(false, desktop) << QVariant(u"ocean"_s);
    QTest::newRow("big-endian") << settingsProperty(true, desktop) << QVariant(u"ocean"_s);
    // The length before the value counts bytes, not characters: 12 for these four.
    QTest::newRow("UTF-8") << settingsProperty(false, {{1, theme, "サウンド"}})
                           << QVariant(u"サウンド"_s);
    QTest::newRow("not named") << settingsProperty(false, {{1, "Net/ThemeName", "Adwaita"}})
                               << QVariant();
    QTest::newRow("named, but no string")
        << settingsProperty(false, {{0, theme, QByteArray(4, '\0')}}) << QVariant();
    QByteArray cut = settingsProperty(false, desktop);
    // Takes the three padding bytes and "ean", leaving "oc" where the length still says 5.
    cut.chop(6);
    QTest::newRow("cut short in the value") << cut << QVariant();
    QByteArray longer = settingsProperty(false, {{1, theme, "ocean"}});
    // The value's length is at 40: 12 bytes of header, 4 of type and name length, 18 of name
    // padded to 20, and 4 of serial.
    qToLittleEndian<quint32>(0xfffffff0U, longer.data() + 40);
    QTest::newRow("a length past the end") << longer << QVariant();
    QByteArray many = settingsProperty(false, {{1, theme, "ocean"}});
    // The count of settings is at 8, after the byte order with its padding and the serial.
    qToLittleEndian<quint32>(0xffffffffU, many.data() + 8);
    QTest::newRow("more settings counted than there are, the one there read")
        << many << QVariant(u"ocean"_s);
    // The size of an unknown type's value can't be known, so the theme behind it is out of reach.
    QTest::newRow("an unknown type before it")
        << settingsProperty(false, {{9, "X", QByteArray(4, '\0')}, {1, theme, "ocean"}})
        << QVariant();
    QTest::newRow("an unknown byte order") << QByteArray(16, '\2') << QVariant();
    QTest::newRow("nothing") << QByteArray() << QVariant();
}

void TestSoundTheme::xsettings()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    const std::optional<QString> found = logic::xsettingsString(property, "Net/SoundThemeName");
    // An invalid QVariant stands for "no string found", which differs from a found but empty
    // string.
    QCOMPARE(found ? QVariant(*found) : QVariant(), expected);
}

QTEST_GUILESS_MAIN(TestSoundTheme)

#include "test_sound_theme.moc"
