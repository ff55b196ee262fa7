// SPDX-License-Identifier: MIT
// The Windows side of the taskbar progress, for tests that stand in for the taskbar.
#pragma once

#include <functional>

struct ITaskbarList3;

namespace ui {

// Where the Windows side takes the taskbar's interface from when a window's taskbar button
// has been made: the source returns a reference its caller releases, or nullptr. The system's
// taskbar unless a test hands in a stand-in; an empty source brings the system's back.
using TaskbarListSource = std::function<ITaskbarList3*()>;
void setTaskbarListSource(TaskbarListSource source);

} // namespace ui
