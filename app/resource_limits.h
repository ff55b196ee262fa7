// SPDX-License-Identifier: MIT
// What the process's resource limits leave it, made the most of and checked before anything
// else runs: Qt and the libraries under it abort or crash wherever they first run short,
// long after the start, where the user should hear in one line what is missing.
#pragma once

namespace start_up {

// Call first, before any thread starts. Ends the process with one line and status 1 when a
// limit (address space, data, stack, open files) leaves less than the program needs for its
// whole run, the alarm's sound included; otherwise returns.
void checkResourceLimits();

} // namespace start_up
