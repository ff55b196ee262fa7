// SPDX-License-Identifier: MIT
#include "platform_choice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#ifdef SORAVEL_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include <cstring>

namespace platform_choice {

namespace {

// The value after an option, accepted as Qt does with one dash or two.
QByteArray optionValue(int argc, char* argv[], const char* name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const char* option = std::strncmp(argv[i], "--", 2) == 0 ? argv[i] + 1 : argv[i];
        if (std::strcmp(option, name) == 0)
            return argv[i + 1];
    }
    return {};
}

// The platform the user named, if any; Qt takes the option over the variable.
QByteArray chosenPlatform(int argc, char* argv[])
{
    const QByteArray option = optionValue(argc, argv, "-platform");
    return option.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : option;
}

bool compositorOffered()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

// Whether an X server answers at this display name. A display that is named but gone (a
// stale DISPLAY, an Xwayland that was not started) leaves Wayland to Qt.
bool x11Answers(const QByteArray& display)
{
#ifdef SORAVEL_HAVE_XCB
    if (display.isEmpty())
        return false;
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool answered = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answered;
#else
    Q_UNUSED(display);
    return false;
#endif
}

} // namespace

void preferX11WhenOffered(int argc, char* argv[])
{
    if (!chosenPlatform(argc, argv).isEmpty() || !compositorOffered())
        return;
    QByteArray display = optionValue(argc, argv, "-display");
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    if (x11Answers(display))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

bool waylandTried(int argc, char* argv[])
{
    const QByteArray chosen = chosenPlatform(argc, argv);
    return chosen.isEmpty() ? compositorOffered() : chosen.startsWith("wayland");
}

bool listsNoWaylandPlugin(const QString& qtFatalText)
{
    const QString heading = QStringLiteral("Available platform plugins are:");
    const qsizetype at = qtFatalText.indexOf(heading);
    if (at < 0)
        return false;
    QString list = qtFatalText.mid(at + heading.size()).section(QLatin1Char('\n'), 0, 0);
    if (list.endsWith(QLatin1Char('.')))
        list.chop(1);
    const QStringList plugins = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& plugin : plugins) {
        if (plugin.trimmed().startsWith(QLatin1String("wayland")))
            return false;
    }
    return true;
}

} // namespace platform_choice
