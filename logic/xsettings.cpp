// SPDX-License-Identifier: MIT
#include "xsettings.h"

#include <cstdint>

namespace logic {

namespace {

enum SettingType : std::uint8_t
{
    Integer = 0,
    String = 1,
    Color = 2,
};

// Reads the property front to back; every read that would pass its end fails, and so does
// every later one.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    void setMostSignificantFirst(bool on) { m_msbFirst = on; }

    std::uint8_t byte()
    {
        if (!take(1))
            return 0;
        return static_cast<std::uint8_t>(m_bytes[m_at - 1]);
    }
    std::uint16_t card16() { return static_cast<std::uint16_t>(number(2)); }
    std::uint32_t card32() { return static_cast<std::uint32_t>(number(4)); }
    QByteArrayView text(std::uint32_t length)
    {
        const qsizetype from = m_at;
        if (!take(length))
            return {};
        return m_bytes.sliced(from, length);
    }
    // Names and strings are padded to a multiple of four bytes.
    void skipPadding(std::uint32_t length) { take((4 - length % 4) % 4); }
    void skip(std::uint32_t length) { take(length); }

private:
    bool take(std::uint64_t count)
    {
        if (!m_ok || count > static_cast<std::uint64_t>(m_bytes.size() - m_at)) {
            m_ok = false;
            return false;
        }
        m_at += static_cast<qsizetype>(count);
        return true;
    }
    std::uint64_t number(int size)
    {
        if (!take(size))
            return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            const auto b = static_cast<std::uint8_t>(m_bytes[m_at - size + i]);
            value |= std::uint64_t(b) << (8 * (m_msbFirst ? size - 1 - i : i));
        }
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
    bool m_msbFirst = false;
};

// The value of the first setting of `name` and `wanted` type: an integer's or a string's
// bytes' reader, left just past the value. Nothing where there is none before the bytes end
// or stop making sense.
struct Found
{
    std::uint32_t integer = 0;
    QByteArrayView text;
};

std::optional<Found> findSetting(QByteArrayView property, QByteArrayView name, SettingType wanted)
{
    Reader read(property);
    // X's own byte order values: LSBFirst 0, MSBFirst 1.
    const std::uint8_t order = read.byte();
    if (order > 1)
        return std::nullopt;
    read.setMostSignificantFirst(order == 1);
    read.skip(3);
    read.card32(); // the manager's serial
    const std::uint32_t count = read.card32();
    // Every setting takes at least 12 bytes, so a count beyond the bytes ends with them.
    for (std::uint32_t i = 0; i < count && read.ok(); ++i) {
        const std::uint8_t type = read.byte();
        read.skip(1);
        const std::uint16_t nameLength = read.card16();
        const QByteArrayView settingName = read.text(nameLength);
        read.skipPadding(nameLength);
        read.card32(); // the serial of its last change
        switch (type) {
        case Integer: {
            const std::uint32_t value = read.card32();
            if (read.ok() && wanted == Integer && settingName == name)
                return Found{value, {}};
            break;
        }
        case String: {
            const std::uint32_t length = read.card32();
            const QByteArrayView value = read.text(length);
            // The last string may come without its padding.
            if (read.ok() && wanted == String && settingName == name)
                return Found{0, value};
            read.skipPadding(length);
            break;
        }
        case Color:
            read.skip(8);
            break;
        default:
            // A type the format does not have: the size of what follows is unknown.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<qint32> xsettingsInteger(QByteArrayView property, QByteArrayView name)
{
    const std::optional<Found> found = findSetting(property, name, Integer);
    if (!found)
        return std::nullopt;
    return static_cast<qint32>(found->integer);
}

std::optional<QString> xsettingsString(QByteArrayView property, QByteArrayView name)
{
    const std::optional<Found> found = findSetting(property, name, String);
    if (!found)
        return std::nullopt;
    return QString::fromUtf8(found->text);
}

} // namespace logic
