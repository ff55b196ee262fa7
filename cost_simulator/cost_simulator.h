// SPDX-License-Identifier: MIT
// cost_simulator/: the cost window and the one simulator of a run that keeps the calculator's
// values while the window comes and goes. Uses logic/ for every number and ui/ for the rest.
#pragma once

#include "logic/cost_calculator.h"

#include <QPointer>

class Form3;

// The one cost simulator of a run. Its window is made anew each time it is opened and
// destroyed when it is closed; the values its calculations keep stay here for the whole run.
class CostSimulator
{
public:
    CostSimulator() = default;
    ~CostSimulator();
    CostSimulator(const CostSimulator&) = delete;
    CostSimulator& operator=(const CostSimulator&) = delete;

    // Opens the window, centred, or brings the open one to the front.
    Form3* show();

    const logic::CostCalculator& calculator() const { return m_calculator; }

    // The open window, or none.
    Form3* window() const;

private:
    logic::CostCalculator m_calculator;
    QPointer<Form3> m_window;
};
