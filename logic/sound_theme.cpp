// SPDX-License-Identifier: MIT
#include "sound_theme.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>

#include <utility>

namespace logic {

namespace {

const QString kFallbackTheme = QStringLiteral("freedesktop");
const QString kStereo = QStringLiteral("stereo");
// More than any desktop's chain, and enough to end a chain that is no chain.
constexpr qsizetype kMostThemes = 16;
// A theme's index.theme is a few lines; a bigger file is no index.
constexpr qint64 kLargestIndex = qint64{64} * 1024;

// Splits at commas and drops blank items, so " a, ,b," gives "a" and "b". An empty value gives an
// empty list.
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

// One link of the lookup chain. Both parts go straight into file paths, so they must have passed
// isSoundThemeName or be built-in names.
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
        // A missing or unreadable index only moves the search on to the next data folder.
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
            continue;
        // An oversized index ends the search with an empty result, not with nullopt: the theme
        // then has no parents and no directories, whereas a theme without an index still gets
        // "stereo".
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
    // The lambda takes itself as an argument so that it can recurse. A name enters `seen` before
    // its parents are visited, so a cycle ends: if a inherits b and c, and b inherits a, the order
    // is a, b, c, then the fallback.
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
    // A fallback that was already inherited keeps its earlier place.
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
    // The empty entry stands for the path without a locale folder; it comes last so that localised
    // files are listed first.
    localeFolders.append(QString());
    for (const Theme& theme : chain)
        for (const QString& directory : theme.directories)
            for (const QString& folder : dataFolders)
                for (const QString& locale : std::as_const(localeFolders)) {
                    const QString base = folder + QStringLiteral("/sounds/") + theme.name +
                                         QLatin1Char('/') + directory + locale + QLatin1Char('/') +
                                         name;
                    // Checked before the sound files of the same place, so it hides those and
                    // everything after them, while files already gathered from better places are
                    // still returned.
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

} // namespace

// Also applied to events, locales and index directories, so a nested directory such as "stereo/hd"
// is refused. The length is counted in UTF-16 units.
bool isSoundThemeName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0)) && name.size() <= 255;
}

// All groups are collected before any is used, because Directories may name groups that come later
// in the text. A repeated key keeps its last value.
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
        // Splits at the first equals sign, so "a=b=c" stores "b=c" under "a"; a line with no key
        // is dropped.
        if (equals > 0)
            groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    const QHash<QString, QString> theme = groups.value(QStringLiteral("Sound Theme"));
    SoundThemeIndex index;
    for (const QString& parent : listValue(theme.value(QStringLiteral("Inherits"))))
        if (isSoundThemeName(parent))
            index.inherits.append(parent);
    for (const QString& directory : listValue(theme.value(QStringLiteral("Directories")))) {
        // A directory without a group of its own, or without the key, counts as stereo.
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
    // The chain does not depend on the event name, so one serves every shortened name.
    const QList<Theme> chain = themeChain(theme, dataFolders);
    QString name = event;
    for (;;) {
        bool disabled = false;
        QStringList files = filesForName(name, chain, dataFolders, locales, disabled);
        // A disabled name ends the lookup even with no files, so no shorter name can bring the
        // sound back.
        if (!files.isEmpty() || disabled)
            return files;
        const qsizetype dash = name.lastIndexOf(u'-');
        // Covers no dash (-1) and a leading dash (0), where cutting would leave an empty name.
        if (dash <= 0)
            return {};
        // Each pass shortens the name, so the loop ends: "a--b" becomes "a-", then "a".
        name.truncate(dash);
    }
}

} // namespace logic
