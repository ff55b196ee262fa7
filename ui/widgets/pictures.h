// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

class QIcon;
class QLabel;

namespace ui {

enum class Picture
{
    SmokingMark,
    NoSmokingMark
};

// Shows one of the program's marks in a picture box at the top-left corner, from the drawing
// made for the screen's scale (1, 1.5 or 2) rather than one blown up or shrunk.
void showPicture(QLabel* box, Picture picture);

// The program's window icon, with a larger drawing beside it on a high-DPI screen.
QIcon programIcon(qreal devicePixelRatio);

} // namespace ui
