// SPDX-License-Identifier: MIT
#include "platform_choice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#ifdef SORAVEL_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform_choice {

namespace {

// The platform the user named, if any; Qt takes the option over the variable.
QByteArray chosenPlatform(const environment::CommandLine& commandLine)
{
    const QByteArray option = commandLine.platform.value_or(QByteArray());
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

void preferX11WhenOffered(const environment::CommandLine& commandLine)
{
    if (!chosenPlatform(commandLine).isEmpty() || !compositorOffered())
        return;
    QByteArray display = commandLine.display.value_or(QByteArray());
    if (display.isEmpty())
        display = qgetenv("DISPLAY");
    if (x11Answers(display))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

bool waylandTried(const environment::CommandLine& commandLine)
{
    const QByteArray chosen = chosenPlatform(commandLine);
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
