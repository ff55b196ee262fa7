// SPDX-License-Identifier: MIT
// Must fail to build: the widget-free library may not use widgets.
#include <QtWidgets/QWidget>
