// SPDX-License-Identifier: MIT
#include "application.h"
#include "environment.h"
#include "logic/instance_lock.h"
#include "platform_choice.h"
#include "resource_limits.h"
#include "session_end.h"
#include "start_up.h"
#include "ui/alarm/alarm_sound.h"
#include "ui/desktop/session_bus_choice.h"
#include "ui/widgets/japanese_ui.h"
#include "ui/widgets/keyboard.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/pictures.h"

#include <QApplication>
#include <QIcon>
#include <QScopeGuard>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// However slowly a loaded machine brings the first window up, it does so well within this.
constexpr int firstWindowSeconds = 20;
// A session bus that has not answered by then is not waited for.
constexpr std::chrono::seconds sessionBusSeconds{2};

// The whole run of the program, from the first check to the last window.
int run(int argc, char* argv[])
{
    start_up::checkResourceLimits();
    const environment::CommandLine commandLine = environment::readCommandLine(argc, argv);
    if (environment::lacksGraphicalSession(commandLine)) {
        std::fputs("soravel: needs a graphical desktop session, "
                   "but neither DISPLAY nor WAYLAND_DISPLAY is set\n",
                   stderr);
        return EXIT_FAILURE;
    }
    environment::dropUnusableSettings();
    start_up::FirstWindowWatch watch(firstWindowSeconds);
    if (!watch.started())
        start_up::endWithoutWindow("no thread could be started");
    // Before Qt, whose accessibility bridge would otherwise wait for a silent bus.
    std::fputs(ui::settleSessionBus(sessionBusSeconds).constData(), stderr);
    // Asking the X display may wait as long as Qt's own connection would: under the watch.
    platform_choice::preferX11WhenOffered(commandLine);
    std::unique_ptr<start_up::PlatformGuard> guard =
        std::make_unique<start_up::PlatformGuard>(commandLine);
    QApplication app(argc, argv);
    guard.reset();
    // Every event loop ends, the boxes' too, and the run unwinds as after the last window.
    session_end::Watch ending;
    QObject::connect(&ending, &session_end::Watch::requested, &app,
                     [] { QCoreApplication::exit(EXIT_SUCCESS); });
    watch.watchWindows();
    QCoreApplication::setApplicationName(QStringLiteral("soravel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SORAVEL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.soravel.Soravel"));
    ui::installJapaneseUi(app);
    ui::pressFocusedButtonsOnEnter(app);
    QApplication::setWindowIcon(ui::programIcon(app.devicePixelRatio()));

    // When no place can hold a lock at all, the program starts: the user loses only the
    // check, never the program. A start refused has asked the running one to come forward.
    logic::InstanceLock instance;
    if (instance.acquire(logic::lockFoldersOfUser()) ==
        logic::InstanceLock::Result::HeldByAnother) {
        ui::messageBox(nullptr, QStringLiteral("２重起動はできません"), QStringLiteral("SORAVEL"));
        return 0;
    }

    // Qt waits without a limit for threads of its own that the main window starts.
    if (!start_up::threadsCanStart())
        start_up::endWithoutWindow("no thread could be started");
    ui::useInstalledFormFamily(app);
    Application soravel;
    soravel.showMainWindow();
    instance.setOnAnotherStart([&soravel] { soravel.comeForward(); });
    const auto forget = qScopeGuard([&instance] { instance.setOnAnotherStart({}); });
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    const int status = run(argc, argv);
    // The windows and Qt are gone: a run ended by a signal now ends as the signal asked, and
    // a sound thread still waiting on a sound server is not waited for.
    session_end::finishProcess();
    ui::AlarmSound::exitIfStuck(status);
    return status;
}
