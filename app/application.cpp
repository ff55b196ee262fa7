// SPDX-License-Identifier: MIT
#include "application.h"

#include "about/frmabout.h"
#include "cost_simulator/form3.h"
#include "main_window/form1.h"
#include "ui/desktop/window_manager.h"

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
    connect(window, &Form1::versionDialogRequested, this, [this] { showVersionDialog(); });
    ui::centerOnScreen(window);
    window->show();
    return window;
}

frmAbout* Application::showVersionDialog()
{
    if (!m_versionDialog) {
        // Neither a parent nor a transient parent: either would close the dialog with the
        // main window, or end the program under it.
        m_versionDialog = new frmAbout;
        m_versionDialog->setAttribute(Qt::WA_DeleteOnClose);
        ui::keepOutOfTaskbar(m_versionDialog);
    }
    m_versionDialog->show();
    ui::activate(m_versionDialog);
    return m_versionDialog;
}

void Application::comeForward()
{
    if (m_mainWindow) {
        ui::activate(m_mainWindow);
        return;
    }
    // The last one activated ends up in front.
    for (QWidget* window : {static_cast<QWidget*>(m_costSimulator.window()),
                            static_cast<QWidget*>(m_versionDialog.data())}) {
        if (window && window->isVisible())
            ui::activate(window);
    }
}
