// SPDX-License-Identifier: MIT
// Platforms with no taskbar progress the program knows how to reach.
#include "ui/desktop/taskbar_progress.h"

namespace ui {

std::unique_ptr<TaskbarProgress::Platform> createTaskbarPlatform(QWidget*)
{
    return nullptr;
}

} // namespace ui
