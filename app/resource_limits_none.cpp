// SPDX-License-Identifier: MIT
// Elsewhere than Linux the system sets no limits of this kind on a user's program.
#include "resource_limits.h"

namespace start_up {

void checkResourceLimits() {}

} // namespace start_up
