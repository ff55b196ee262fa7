// SPDX-License-Identifier: MIT
// Must fail to build: the layer the windows share may not reach into one of them.
#include "main_window/form1.h"
