// SPDX-License-Identifier: MIT
// Reading an integer from an XSETTINGS property as another program may write it: the first
// byte gives the length of the name asked for, the name follows, the rest is the property.
#include "logic/xsettings.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data);
    const qsizetype nameLength = std::min<qsizetype>(bytes[0] & 0x3f, qsizetype(size) - 1);
    const QByteArrayView name(bytes + 1, nameLength);
    const QByteArray property(bytes + 1 + nameLength, qsizetype(size) - 1 - nameLength);

    const std::optional<qint32> found = logic::xsettingsInteger(property, name);
    // A setting found lies wholly inside the property: bytes after it change nothing.
    if (found) {
        if (!property.contains(name))
            std::abort();
        if (logic::xsettingsInteger(property + QByteArray(13, '\xff'), name) != found)
            std::abort();
    }
    return 0;
}
