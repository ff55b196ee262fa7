// SPDX-License-Identifier: MIT
#pragma once

class QLabel;

namespace ui {

enum class Picture
{
    SmokingMark,
    NoSmokingMark
};

// Shows one of the program's marks in a picture box at the top-left corner, drawn from the
// double-size image on high-DPI screens rather than blown up.
void showPicture(QLabel* box, Picture picture);

} // namespace ui
