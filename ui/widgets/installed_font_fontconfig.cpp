// SPDX-License-Identifier: MIT
// Faces found through fontconfig, which knows each face by all the names its font file
// gives it, in every language; Qt lists a face by the one in the desktop's language only.
#include "ui/widgets/installed_font.h"

#include <QByteArray>

#include <memory>
#include <optional>

#include <dlfcn.h>

namespace ui::native {

namespace {

// The part of fontconfig's C interface used here, from fontconfig.h. The library is the one
// Qt has loaded for its own font database: reached where it is, it costs the start-up no
// linking of its own, and the program builds without fontconfig's development files. Its
// interface has not changed since libfontconfig.so.1 came out.
struct FcPattern;
struct FcObjectSet;
struct FcConfig;
struct FcFontSet
{
    int nfont;
    int sfont;
    FcPattern** fonts;
};
using FcChar8 = unsigned char;
constexpr const char* kFamily = "family"; // FC_FAMILY
constexpr int kResultMatch = 0;           // FcResultMatch

struct Fontconfig
{
    FcPattern* (*patternCreate)();
    int (*patternAddString)(FcPattern*, const char*, const FcChar8*);
    int (*patternGetString)(const FcPattern*, const char*, int, FcChar8**);
    void (*patternDestroy)(FcPattern*);
    FcObjectSet* (*objectSetBuild)(const char*, ...);
    void (*objectSetDestroy)(FcObjectSet*);
    FcFontSet* (*fontList)(FcConfig*, FcPattern*, FcObjectSet*);
    void (*fontSetDestroy)(FcFontSet*);
};

template <typename T> void resolve(void* library, const char* name, T& function, bool& all)
{
    function = reinterpret_cast<T>(dlsym(library, name));
    all = all && function;
}

// Fontconfig as Qt has it loaded; nothing where Qt draws its fonts from elsewhere.
const Fontconfig* fontconfig()
{
    static const std::optional<Fontconfig> loaded = []() -> std::optional<Fontconfig> {
        void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            return std::nullopt;
        Fontconfig f{};
        bool all = true;
        resolve(library, "FcPatternCreate", f.patternCreate, all);
        resolve(library, "FcPatternAddString", f.patternAddString, all);
        resolve(library, "FcPatternGetString", f.patternGetString, all);
        resolve(library, "FcPatternDestroy", f.patternDestroy, all);
        resolve(library, "FcObjectSetBuild", f.objectSetBuild, all);
        resolve(library, "FcObjectSetDestroy", f.objectSetDestroy, all);
        resolve(library, "FcFontList", f.fontList, all);
        resolve(library, "FcFontSetDestroy", f.fontSetDestroy, all);
        // The handle only counts one more user of a library that stays loaded anyway.
        dlclose(library);
        return all ? std::optional(f) : std::nullopt;
    }();
    return loaded ? &*loaded : nullptr;
}

// Every family name of the installed faces that carry `name`, blanks and case aside.
QStringList namesOfFacesNamed(const Fontconfig& fc, const QString& name)
{
    const auto pattern =
        std::unique_ptr<FcPattern, void (*)(FcPattern*)>(fc.patternCreate(), fc.patternDestroy);
    const auto objects = std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)>(
        fc.objectSetBuild(kFamily, static_cast<char*>(nullptr)), fc.objectSetDestroy);
    const QByteArray utf8 = name.toUtf8();
    if (!pattern || !objects ||
        !fc.patternAddString(pattern.get(), kFamily,
                             reinterpret_cast<const FcChar8*>(utf8.constData())))
        return {};
    const auto fonts = std::unique_ptr<FcFontSet, void (*)(FcFontSet*)>(
        fc.fontList(nullptr, pattern.get(), objects.get()), fc.fontSetDestroy);
    QStringList names;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        for (int k = 0; fc.patternGetString(fonts->fonts[i], kFamily, k, &family) == kResultMatch;
             ++k)
            names.append(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    return names;
}

} // namespace

QString listedNameOf(const QString& name, const QStringList& listed)
{
    // The name in the desktop's language, or the only one the face has.
    if (listed.contains(name))
        return name;
    const Fontconfig* fc = fontconfig();
    if (!fc)
        return {};
    const QStringList faceNames = namesOfFacesNamed(*fc, name);
    for (const QString& faceName : faceNames) {
        if (listed.contains(faceName))
            return faceName;
    }
    return {};
}

} // namespace ui::native
