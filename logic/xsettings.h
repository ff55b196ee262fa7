// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace logic {

// The integer that an X desktop's settings manager publishes under `name` (such as
// "Net/CursorBlink") in its XSETTINGS property, read from the property's bytes as the
// freedesktop XSETTINGS format lays them out, in either byte order. Nothing where the
// property holds no integer of that name, or is cut short or malformed before it: the bytes
// come from another program, and no length or count in them is trusted further than the
// bytes go.
std::optional<qint32> xsettingsInteger(QByteArrayView property, QByteArrayView name);

// The same for a string setting (such as "Net/SoundThemeName"), read as UTF-8.
std::optional<QString> xsettingsString(QByteArrayView property, QByteArrayView name);

} // namespace logic
