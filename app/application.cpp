// SPDX-License-Identifier: MIT
#include "application.h"

#include "about/frmabout.h"
#include "main_window/form1.h"
#include "ui/window_manager.h"

#include <QWindow>

Application::Application() = default;

Application::~Application()
{
    delete m_versionDialog;
    delete m_mainWindow;
}

Form1* Application::showMainWindow()
{
    auto* window = new Form1;
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_mainWindow = window;
    connect(window, &Form1::costSimulatorRequested, this, [this] { m_costSimulator.show(); });
    connect(window, &Form1::versionDialogRequested, this,
            [this, window] { showVersionDialog(window); });
    ui::centerOnScreen(window);
    window->show();
    return window;
}

frmAbout* Application::showVersionDialog(QWidget* mainWindow)
{
    if (!m_versionDialog) {
        // No QObject parent, so that the dialog outlives the main window; transient for it,
        // so that the desktop keeps the dialog out of the taskbar.
        m_versionDialog = new frmAbout;
        m_versionDialog->setAttribute(Qt::WA_DeleteOnClose);
        m_versionDialog->winId();
        mainWindow->winId();
        m_versionDialog->windowHandle()->setTransientParent(mainWindow->windowHandle());
    }
    m_versionDialog->show();
    m_versionDialog->raise();
    m_versionDialog->activateWindow();
    return m_versionDialog;
}
