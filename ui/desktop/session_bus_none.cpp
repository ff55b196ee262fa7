// SPDX-License-Identifier: MIT
// Where the system has no D-Bus, there is nothing to settle.
#include "ui/desktop/session_bus_choice.h"

namespace ui {

QByteArray settleSessionBus(std::chrono::milliseconds)
{
    return {};
}

} // namespace ui
