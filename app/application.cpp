// SPDX-License-Identifier: MIT
#include "application.h"

#include "main_window/form1.h"
#include "ui/window_manager.h"

Application::Application() = default;

Application::~Application()
{
    delete m_mainWindow;
}

Form1* Application::showMainWindow()
{
    auto* window = new Form1;
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_mainWindow = window;
    connect(window, &Form1::costSimulatorRequested, this, [this] { m_costSimulator.show(); });
    ui::centerOnScreen(window);
    window->show();
    return window;
}
