// SPDX-License-Identifier: MIT
// Finding an installed font face by any of its names, behind japanese_ui.cpp: through
// fontconfig (installed_font_fontconfig.cpp) or Qt's own Windows font database
// (installed_font_win.cpp). The build picks one.
#pragma once

#include <QString>
#include <QStringList>

namespace ui::native {

// The name the font database finds the installed face by that carries `name`, in whatever
// language the face gives it: the one it lists the face under, or on Windows, which knows a
// face listed in another script by its English name too, that English name. Empty when no
// installed face carries the name. `listed` is the database's list of families. A face's list
// name follows the desktop's language (IPA P Gothic is "IPA Pゴシック" on a Japanese desktop,
// "IPAPGothic" elsewhere), so a lookup by one spelling alone misses it there.
QString listedNameOf(const QString& name, const QStringList& listed);

} // namespace ui::native
