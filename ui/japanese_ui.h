// SPDX-License-Identifier: MIT
#pragma once

class QApplication;
class QWidget;

namespace ui {

// The family the forms name for their Japanese text.
inline constexpr char16_t kFormFontFamily[] = u"ＭＳ Ｐゴシック";

// Makes the forms' font family resolve to an installed Japanese font, makes it the default
// at 9 pt, and loads Qt's own Japanese texts whatever the desktop's locale is.
void installJapaneseUi(QApplication& app);

// The substitute fonts run wider than the one the forms were laid out with. Widens a control
// whose caption would be cut off to the width its caption needs, but never past `right`
// (in its parent's coordinates), and never narrows it.
void widenToText(QWidget* control, int right);

} // namespace ui
