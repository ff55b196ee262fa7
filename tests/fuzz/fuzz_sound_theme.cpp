// SPDX-License-Identifier: MIT
// What the desktop's settings and a theme's index.theme may hold, on arbitrary bytes: an
// XSETTINGS manager's property is any other program's to write, and a theme folder anyone's
// to fill.
#include "logic/sound_theme.h"
#include "logic/xsettings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QString> theme = logic::xsettingsString(bytes, "Net/SoundThemeName");
    if (theme && theme->size() > qsizetype(size))
        std::abort();
    const logic::SoundThemeIndex index = logic::readSoundThemeIndex(bytes);
    for (const QStringList& names : {index.inherits, index.directories})
        for (const QString& name : names)
            if (!logic::isSoundThemeName(name))
                std::abort();
    return 0;
}
