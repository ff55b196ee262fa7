// SPDX-License-Identifier: MIT
#include "cost_simulator.h"

#include "form3.h"
#include "ui/desktop/window_manager.h"

CostSimulator::~CostSimulator()
{
    delete m_window;
}

Form3* CostSimulator::show()
{
    if (!m_window) {
        m_window = new Form3(m_calculator);
        // Closing destroys the window and the QPointer then reads null, so the next show() builds
        // a new one and the destructor deletes nothing twice.
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        ui::centerOnScreen(m_window);
    }
    m_window->show();
    ui::activate(m_window);
    return m_window;
}

Form3* CostSimulator::window() const
{
    return m_window;
}
