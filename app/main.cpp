// SPDX-License-Identifier: MIT
#include "application.h"
#include "single_instance.h"
#include "ui/japanese_ui.h"
#include "ui/message_box.h"

#include <QApplication>
#include <QIcon>

namespace {

// Keeping a window above the others and placing it are refused to Wayland clients; where
// the session also offers X11 and the user has chosen nothing, run there instead.
void preferX11WhenOffered()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") &&
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char* argv[])
{
    preferX11WhenOffered();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("soravel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SORAVEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.soravel.Soravel"));
    ui::installJapaneseUi(app);
    // The program icon for every window; the double-size drawing only where the screen needs
    // it, since QIcon decodes each file it is given at once.
    QIcon icon(QStringLiteral(":/assets/soravel.ico"));
    if (app.devicePixelRatio() > 1)
        icon.addFile(QStringLiteral(":/assets/icons/soravel-64.png"));
    QApplication::setWindowIcon(icon);

    SingleInstance instance;
    if (!instance.acquire()) {
        ui::messageBox(nullptr, QStringLiteral("２重起動はできません"), QStringLiteral("SORAVEL"));
        return 0;
    }

    Application soravel;
    soravel.showMainWindow();
    return app.exec();
}
