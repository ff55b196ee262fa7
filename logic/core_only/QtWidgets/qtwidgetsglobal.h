// SPDX-License-Identifier: MIT
// Found before Qt's own header by the widget-free library only; see QtGui/qtguiglobal.h.
#error "soravel_logic uses Qt Core only: this code belongs in ui/ or a window"
