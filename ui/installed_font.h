// SPDX-License-Identifier: MIT
// Finding an installed font face by any of its names, behind japanese_ui.cpp: through
// fontconfig (installed_font_fontconfig.cpp) or Qt's own Windows font database
// (installed_font_win.cpp). The build picks one.
#pragma once

#include <QString>
#include <QStringList>

namespace ui::native {

// The first of the names that an installed face carries, in whatever language the face
// gives it, as the font database lists that face; empty when none is installed. A face's
// list name follows the desktop's language (IPA P Gothic is "IPA Pゴシック" on a Japanese
// desktop, "IPAPGothic" elsewhere), so a lookup by one spelling alone misses it there.
QString installedFace(const QStringList& names);

} // namespace ui::native
