// SPDX-License-Identifier: MIT
#include "environment.h"

#include <QList>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace environment {

namespace {

// Beyond these a window is either nothing or far larger than any screen.
constexpr double smallestScale = 0.25;
constexpr double largestScale = 16;

void dropScale(const char* name, bool (*usable)(const QByteArray&))
{
    const QByteArray value = qgetenv(name);
    if (value.isEmpty() || usable(value))
        return;
    std::fprintf(stderr, "soravel: %s=\"%s\" is not a usable scale factor and is ignored\n", name,
                 value.constData());
    qunsetenv(name);
}

} // namespace

CommandLine readCommandLine(int argc, char* argv[])
{
    CommandLine read;
    // Qt takes the value from the argument after the option, which may also start with "--".
    for (int i = 1; i + 1 < argc; ++i) {
        const char* option = std::strncmp(argv[i], "--", 2) == 0 ? argv[i] + 1 : argv[i];
        if (std::strcmp(option, "-platform") == 0 && !read.platform)
            read.platform = QByteArray(argv[i + 1]);
        else if (std::strcmp(option, "-display") == 0 && !read.display)
            read.display = QByteArray(argv[i + 1]);
    }
    return read;
}

bool lacksGraphicalSession(const CommandLine& commandLine)
{
#ifdef SORAVEL_HAVE_XCB
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    return !commandLine.platform && !commandLine.display;
#else
    Q_UNUSED(commandLine);
    return false;
#endif
}

bool usableScale(const QByteArray& text)
{
    bool ok = false;
    const double factor = text.trimmed().toDouble(&ok);
    return !ok || (std::isfinite(factor) && factor >= smallestScale && factor <= largestScale);
}

bool usableScales(const QByteArray& list)
{
    const QList<QByteArray> entries = list.split(';');
    for (const QByteArray& entry : entries) {
        const qsizetype equals = entry.lastIndexOf('=');
        if (!usableScale(equals < 0 ? entry : entry.mid(equals + 1)))
            return false;
    }
    return true;
}

void dropUnusableSettings()
{
    // A relative runtime folder would be taken relative to wherever the program was started.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && !runtime.startsWith('/'))
        qunsetenv("XDG_RUNTIME_DIR");
    dropScale("QT_SCALE_FACTOR", usableScale);
    dropScale("QT_SCREEN_SCALE_FACTORS", usableScales);
}

} // namespace environment
