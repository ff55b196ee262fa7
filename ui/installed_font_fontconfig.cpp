// SPDX-License-Identifier: MIT
// Faces found through fontconfig, which knows each face by all the names its font file
// gives it, in every language; Qt lists a face by the one in the desktop's language only.
#include "installed_font.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace ui::native {

namespace {

struct PatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter
{
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

// Every family name of the installed faces that carry `name`, blanks and case aside.
QStringList namesOfFacesNamed(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, static_cast<char*>(nullptr)));
    if (!pattern || !objects ||
        !FcPatternAddString(pattern.get(), FC_FAMILY,
                            reinterpret_cast<const FcChar8*>(utf8.constData())))
        return {};
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()));
    QStringList names;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &family) == FcResultMatch;
             ++k)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    return names;
}

} // namespace

QString installedFace(const QStringList& names)
{
    // Read first: Qt sets fontconfig up as it reads its font database.
    const QStringList listed = QFontDatabase::families();
    for (const QString& name : names) {
        const QStringList faceNames = namesOfFacesNamed(name);
        for (const QString& faceName : faceNames) {
            if (listed.contains(faceName))
                return faceName;
        }
    }
    return {};
}

} // namespace ui::native
