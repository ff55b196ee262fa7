// SPDX-License-Identifier: MIT
// What the start decides from its environment before Qt reads it: the command line, read
// once, whether there is a graphical session at all, and the settings Qt would obey to the
// user's harm. Qt Core alone, so that it links without a window.
#pragma once

#include <QByteArray>

#include <optional>

namespace environment {

// The options of Qt's own that the start looks at, each the value after its first
// occurrence, accepted as Qt accepts them, with one dash or two; none where it is not given.
// Read before QApplication, which takes them out of the command line.
struct CommandLine
{
    std::optional<QByteArray> platform;
    std::optional<QByteArray> display;
};
CommandLine readCommandLine(int argc, char* argv[]);

// Started outside any graphical session (a text console, ssh without X forwarding), Qt's
// default platform plugin aborts the process with a page of plugin advice and a core dump:
// the start says in one line what is missing instead. Whoever chose a platform (-platform,
// QT_QPA_PLATFORM) or an X display (-display) has it tried, and start_up::PlatformGuard
// speaks when it cannot be reached. Never where the program is built without X11.
bool lacksGraphicalSession(const CommandLine& commandLine);

// Drops, before Qt reads them, settings it would obey to the user's harm: a relative
// XDG_RUNTIME_DIR (Qt would make a folder of that name in the current folder) and a scale
// factor that is zero, negative, not a number or absurdly large (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS). Each scale setting dropped is named in one line.
void dropUnusableSettings();

// Whether a QT_SCALE_FACTOR, and a QT_SCREEN_SCALE_FACTORS list ("1.5;2" or
// "HDMI-1=1.5;DP-2=2"), can be left to Qt. Text that reads as no number at all Qt passes
// over itself, so it can.
bool usableScale(const QByteArray& text);
bool usableScales(const QByteArray& list);

} // namespace environment
