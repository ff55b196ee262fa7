// SPDX-License-Identifier: MIT
// Which display server the program has Qt use, decided before Qt reads its settings, and how
// a missing Wayland plugin is told apart from a display that cannot be reached.
#pragma once

#include "environment.h"

class QString;

namespace platform_choice {

// Under a Wayland compositor that also offers X11 (Xwayland: a DISPLAY that answers), has Qt
// run on X11, whatever XDG_SESSION_TYPE says: there the window can be kept above the others
// and brought forward, which Wayland leaves to the compositor alone. A platform the user chose
// (-platform, QT_QPA_PLATFORM) stands, and elsewhere Qt chooses as usual.
void preferX11WhenOffered(const environment::CommandLine& commandLine);

// Whether Qt would try Wayland at all: a compositor is named, a socket inherited, or the
// session says it is one, or the user chose a Wayland platform.
bool waylandTried(const environment::CommandLine& commandLine);

// Whether Qt's words on giving up on every platform show that no Wayland platform plugin is
// installed: Qt lists the plugins it found, and none of them is Wayland's.
bool listsNoWaylandPlugin(const QString& qtFatalText);

} // namespace platform_choice
