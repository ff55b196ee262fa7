// SPDX-License-Identifier: MIT
// Found before Qt's own header by the widget-free library only: every Qt Gui header (and so
// every Qt Widgets header) includes it, which turns such an include into this error.
#error "soravel_logic uses Qt Core only: this code belongs in ui/ or a window"
