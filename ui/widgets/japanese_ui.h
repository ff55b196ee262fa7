// SPDX-License-Identifier: MIT
#pragma once

class QApplication;
class QWidget;

namespace ui {

// Makes the forms' font family resolve to an installed Japanese font, makes it the default
// at 9 pt, and loads Qt's own Japanese texts whatever the desktop's locale is.
void installJapaneseUi(QApplication& app);

// Give the application's font, and the window's controls that name the forms' family, the
// installed font by the name the font database lists it under, on desktops that list the
// family by another name or lack it. The substitution alone draws the same, but only after
// Qt has looked for the missing family first, asking fontconfig for that family's fallbacks
// once for each size, weight and script the window shows: about a tenth of all the work of
// the start-up. The faces are found by any of their names, in any language: a Japanese
// desktop lists IPA P Gothic as "IPA Pゴシック". Where the face has other metrics than the
// family, the first also keeps the forms' line height (fitting.h). Both read the font
// database, which needs memory: the program calls them only once it knows its window can be
// made.
void useInstalledFormFamily(QApplication& app);
void useInstalledFormFamily(QWidget* window);

// Whether the installed face the forms' family resolves to has the family's own metrics, so
// that the forms' boxes fit its captions as they are: the family itself, or a face made to its
// metrics (IPA P Gothic).
bool installedFaceHasFormMetrics();

} // namespace ui
