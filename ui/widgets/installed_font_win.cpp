// SPDX-License-Identifier: MIT
// Faces found in Qt's Windows font database. Windows lists a face by its name in the
// system's language ("ＭＳ Ｐゴシック" on a Japanese Windows, "MS PGothic" elsewhere); Qt
// knows a face listed by a name in another script by its English name as well.
#include "ui/widgets/installed_font.h"

#include <QFontDatabase>

namespace ui::native {

QString listedNameOf(const QString& name, const QStringList& listed)
{
    for (const QString& family : listed) {
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    }
    // Windows' font database has no other aliases than these English names: what it says it
    // has is there.
    return QFontDatabase::hasFamily(name) ? name : QString();
}

} // namespace ui::native
