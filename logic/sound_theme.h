// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace logic {

// Where an event's sound is found, by the freedesktop sound theme rules: the theme the
// desktop names, then the themes it inherits from (its index.theme's Inherits, depth first,
// each theme once), then the freedesktop theme, which every desktop has. Within a theme, its
// folders for stereo output (index.theme's Directories with OutputProfile=stereo; "stereo"
// where it says nothing) in every data folder, the user's locale before none, and the
// extensions .oga, .ogg and .wav. Where no theme has the event's name, the name shortened at
// its last dash is looked for in the same way ("alarm-clock-elapsed", "alarm-clock",
// "alarm"). A ".disabled" file turns the sound off from where it is found.
//
// Everything read comes from the user's desktop and data folders, and the theme's name from
// whichever program serves the desktop's settings: a name that could step out of the sounds
// folder is passed over, and so is an index.theme too large to be one.

// Whether a theme name can stand in a path: not empty, not "." or "..", no "/".
bool isSoundThemeName(const QString& name);

// What an index.theme file says of the theme.
struct SoundThemeIndex
{
    QStringList inherits;
    // The folders for stereo output.
    QStringList directories;
};
SoundThemeIndex readSoundThemeIndex(QByteArrayView text);

// The files to try for the event's sound, best first; empty when the event has no sound.
// dataFolders: most important first (XDG_DATA_HOME, then XDG_DATA_DIRS). locales: the user's,
// most particular first ("ja_JP", "ja").
QStringList soundThemeFiles(const QString& event, const QString& theme,
                            const QStringList& dataFolders, const QStringList& locales);

} // namespace logic
