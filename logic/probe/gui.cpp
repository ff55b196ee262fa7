// SPDX-License-Identifier: MIT
// Must fail to build: the widget-free library may not draw.
#include <QtGui/QColor>
