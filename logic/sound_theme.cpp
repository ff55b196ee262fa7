// SPDX-License-Identifier: MIT
#include "sound_theme.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>

#include <cstdint>
#include <utility>

namespace logic {

namespace {

const QString kFallbackTheme = QStringLiteral("freedesktop");
const QString kStereo = QStringLiteral("stereo");
// More than any desktop's chain, and enough to end a chain that is no chain.
constexpr qsizetype kMostThemes = 16;
// A theme's index.theme is a few lines; a bigger file is no index.
constexpr qint64 kLargestIndex = qint64{64} * 1024;

QStringList listValue(const QString& value)
{
    QStringList items;
    for (const QString& item : value.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items.append(trimmed);
    }
    return items;
}

struct Theme
{
    QString name;
    QStringList directories;
};

// The first index.theme of the theme in the data folders, where there is one.
std::optional<SoundThemeIndex> findIndex(const QString& theme, const QStringList& dataFolders)
{
    for (const QString& folder : dataFolders) {
        QFile file(folder + QStringLiteral("/sounds/") + theme + QStringLiteral("/index.theme"));
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
            continue;
        if (file.size() > kLargestIndex)
            return SoundThemeIndex{};
        return readSoundThemeIndex(file.read(kLargestIndex));
    }
    return std::nullopt;
}

// The theme, the themes it inherits from, then the fallback, each once.
QList<Theme> themeChain(const QString& theme, const QStringList& dataFolders)
{
    QList<Theme> chain;
    QSet<QString> seen;
    const auto visit = [&](const auto& self, const QString& name) -> void {
        if (chain.size() >= kMostThemes || !isSoundThemeName(name) || seen.contains(name))
            return;
        seen.insert(name);
        const std::optional<SoundThemeIndex> index = findIndex(name, dataFolders);
        chain.append({name, index ? index->directories : QStringList{kStereo}});
        if (index)
            for (const QString& parent : index->inherits)
                self(self, parent);
    };
    if (!theme.isEmpty())
        visit(visit, theme);
    visit(visit, kFallbackTheme);
    return chain;
}

// The files for one name in the chain, best first; `disabled` says whether the lookup met
// a ".disabled" file, where it stopped.
QStringList filesForName(const QString& name, const QList<Theme>& chain,
                         const QStringList& dataFolders, const QStringList& locales, bool& disabled)
{
    QStringList files;
    QStringList localeFolders;
    for (const QString& locale : locales)
        if (isSoundThemeName(locale))
            localeFolders.append(QLatin1Char('/') + locale);
    localeFolders.append(QString());
    for (const Theme& theme : chain)
        for (const QString& directory : theme.directories)
            for (const QString& folder : dataFolders)
                for (const QString& locale : std::as_const(localeFolders)) {
                    const QString base = folder + QStringLiteral("/sounds/") + theme.name +
                                         QLatin1Char('/') + directory + locale + QLatin1Char('/') +
                                         name;
                    if (QFileInfo::exists(base + QStringLiteral(".disabled"))) {
                        disabled = true;
                        return files;
                    }
                    for (const char* suffix : {".oga", ".ogg", ".wav"}) {
                        const QString file = base + QLatin1String(suffix);
                        if (QFileInfo(file).isFile())
                            files.append(file);
                    }
                }
    return files;
}

class Reader
{
public:
    Reader(QByteArrayView bytes, bool bigEndian) : m_bytes(bytes), m_bigEndian(bigEndian) {}

    bool has(qsizetype count) const { return count >= 0 && m_bytes.size() - m_at >= count; }
    void skip(qsizetype count) { m_at += count; }
    std::uint8_t byte() { return std::uint8_t(m_bytes[m_at++]); }
    std::uint32_t number(int width)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i) {
            const std::uint32_t part = std::uint8_t(m_bytes[m_at + i]);
            value |= m_bigEndian ? part << (8 * (width - 1 - i)) : part << (8 * i);
        }
        m_at += width;
        return value;
    }
    QByteArrayView take(qsizetype count)
    {
        const QByteArrayView taken = m_bytes.sliced(m_at, count);
        m_at += count;
        return taken;
    }

private:
    QByteArrayView m_bytes;
    bool m_bigEndian;
    qsizetype m_at = 0;
};

// Names and strings are padded to whole 32-bit units.
qsizetype padded(qsizetype length)
{
    return (length + 3) / 4 * 4;
}

} // namespace

bool isSoundThemeName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0)) && name.size() <= 255;
}

SoundThemeIndex readSoundThemeIndex(QByteArrayView text)
{
    QString group;
    QHash<QString, QHash<QString, QString>> groups;
    for (const QString& rawLine : QString::fromUtf8(text).split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    const QHash<QString, QString> theme = groups.value(QStringLiteral("Sound Theme"));
    SoundThemeIndex index;
    for (const QString& parent : listValue(theme.value(QStringLiteral("Inherits"))))
        if (isSoundThemeName(parent))
            index.inherits.append(parent);
    for (const QString& directory : listValue(theme.value(QStringLiteral("Directories")))) {
        const QString profile =
            groups.value(directory).value(QStringLiteral("OutputProfile"), kStereo);
        if (isSoundThemeName(directory) && profile == kStereo)
            index.directories.append(directory);
    }
    return index;
}

QStringList soundThemeFiles(const QString& event, const QString& theme,
                            const QStringList& dataFolders, const QStringList& locales)
{
    if (!isSoundThemeName(event))
        return {};
    const QList<Theme> chain = themeChain(theme, dataFolders);
    QString name = event;
    for (;;) {
        bool disabled = false;
        QStringList files = filesForName(name, chain, dataFolders, locales, disabled);
        if (!files.isEmpty() || disabled)
            return files;
        const qsizetype dash = name.lastIndexOf(u'-');
        if (dash <= 0)
            return {};
        name.truncate(dash);
    }
}

std::optional<QString> xsettingsString(QByteArrayView property, QByteArrayView name)
{
    // A byte order, three bytes of padding, a serial and the number of settings; then each
    // setting: its type, a byte of padding, its name's length, the name, the serial of its
    // last change, and its value.
    constexpr std::uint8_t kInteger = 0;
    constexpr std::uint8_t kString = 1;
    constexpr std::uint8_t kColour = 2;
    if (property.size() < 12 || std::uint8_t(property[0]) > 1)
        return std::nullopt;
    Reader reader(property, property[0] == 1);
    reader.skip(8);
    for (std::uint32_t count = reader.number(4); count > 0; --count) {
        if (!reader.has(4))
            return std::nullopt;
        const std::uint8_t type = reader.byte();
        reader.skip(1);
        const qsizetype nameLength = reader.number(2);
        if (!reader.has(padded(nameLength) + 4))
            return std::nullopt;
        const QByteArrayView settingName = reader.take(nameLength);
        reader.skip(padded(nameLength) - nameLength + 4);
        switch (type) {
        case kInteger:
        case kColour: {
            const qsizetype size = type == kInteger ? 4 : 8;
            if (!reader.has(size))
                return std::nullopt;
            reader.skip(size);
            break;
        }
        case kString: {
            if (!reader.has(4))
                return std::nullopt;
            const qsizetype length = reader.number(4);
            if (!reader.has(length))
                return std::nullopt;
            const QByteArrayView value = reader.take(length);
            if (settingName == name)
                return QString::fromUtf8(value);
            reader.skip(reader.has(padded(length) - length) ? padded(length) - length : 0);
            break;
        }
        default:
            // A value of unknown size: nothing after it can be read.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace logic
