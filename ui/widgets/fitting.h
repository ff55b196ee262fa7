// SPDX-License-Identifier: MIT
#pragma once

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QWidget;

// The forms give each control the box it had with the font they were laid out with; the
// substitute fonts and the toolkit's style need a little more room here and there. These
// make a control's text or indicator fit the box it is given, without moving the box.
namespace ui {

// Widens a control whose caption would be cut off to the width its caption needs, but never
// past `right` (in its parent's coordinates), and never narrows it.
void widenToText(QWidget* control, int right);

// As widenToText, and where the room up to `right` is still not enough, condenses the
// caption's font just as much as it takes to fit.
void fitCaption(QAbstractButton* button, int right);

// Makes every caption of a window's labels and buttons that its box cuts off fit the box:
// set closer, down to what still reads as set close, and then smaller. Captions that fit are
// left as they are, as are the boxes, and so is everything where the installed face has the
// forms' metrics (japanese_ui.h), which the boxes were made for.
void fitCaptions(QWidget* window);

// Keeps the whole text of a result box in view: when a text would run past the box, it is
// drawn in a smaller (and, for the longest, narrower) font instead of being scrolled, so that
// the box never shows only the end of a number. The box's text itself stays whole.
void keepWholeTextVisible(QLineEdit* box);

// The forms were laid out for a face whose line is as tall as its em square, 0.88 of it above
// the baseline and 0.12 below, as ＭＳ Ｐゴシック and IPA P Gothic have it. Where the
// application's font sets its lines further apart (Noto Sans CJK's are nearly half as tall
// again), its captions are drawn on lines of the forms' height, each glyph's em square where
// the forms' face has it, and menu bar items are as tall as with the forms' face: the ink
// fits the forms' boxes, which the taller line would overrun. Elsewhere nothing changes.
void keepFormLineHeight();

// Draws a check box's indicator no taller than the box, one pixel clear of each edge, where
// the style's own indicator would be cut off.
void fitIndicatorToHeight(QCheckBox* box);

} // namespace ui
