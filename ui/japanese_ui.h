// SPDX-License-Identifier: MIT
#pragma once

class QApplication;

namespace ui {

// Makes the forms' font family resolve to an installed Japanese font, makes it the default
// at 9 pt, and loads Qt's own Japanese texts whatever the desktop's locale is.
void installJapaneseUi(QApplication& app);

} // namespace ui
