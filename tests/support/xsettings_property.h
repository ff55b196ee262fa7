// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QtEndian>

// An XSETTINGS property as a desktop's settings manager writes it, one setting at a time,
// in the byte order asked for; the count in its header is the number of settings added,
// unless the test sets another.
class XSettingsProperty
{
public:
    enum Type : quint8
    {
        Integer = 0,
        String = 1,
        Color = 2,
    };

    explicit XSettingsProperty(bool mostSignificantFirst = false) : m_msbFirst(mostSignificantFirst)
    {}

    XSettingsProperty& integer(const QByteArray& name, qint32 value)
    {
        head(Integer, name);
        card32(static_cast<quint32>(value));
        return *this;
    }
    XSettingsProperty& string(const QByteArray& name, const QByteArray& value)
    {
        head(String, name);
        card32(quint32(value.size()));
        padded(value);
        return *this;
    }
    XSettingsProperty& color(const QByteArray& name)
    {
        head(Color, name);
        m_body.append(8, '\x7f');
        return *this;
    }
    // A setting of a type the format does not have, with an integer's worth after it.
    XSettingsProperty& unknown(const QByteArray& name, quint8 type)
    {
        head(static_cast<Type>(type), name);
        card32(1);
        return *this;
    }
    XSettingsProperty& claimCount(quint32 count)
    {
        m_claimed = count;
        return *this;
    }

    QByteArray bytes() const
    {
        QByteArray header;
        header.append(char(m_msbFirst ? 1 : 0));
        header.append(3, '\0');
        header.append(encoded(7)); // the manager's serial
        header.append(encoded(m_claimed >= 0 ? quint32(m_claimed) : m_count));
        return header + m_body;
    }

private:
    void head(Type type, const QByteArray& name)
    {
        ++m_count;
        m_body.append(char(type));
        m_body.append('\0');
        const quint16 length = quint16(name.size());
        char two[2];
        if (m_msbFirst)
            qToBigEndian(length, two);
        else
            qToLittleEndian(length, two);
        m_body.append(two, 2);
        padded(name);
        card32(3); // the serial of the setting's last change
    }
    void padded(const QByteArray& text)
    {
        m_body.append(text);
        m_body.append((4 - text.size() % 4) % 4, '\0');
    }
    void card32(quint32 value) { m_body.append(encoded(value)); }
    QByteArray encoded(quint32 value) const
    {
        char four[4];
        if (m_msbFirst)
            qToBigEndian(value, four);
        else
            qToLittleEndian(value, four);
        return QByteArray(four, 4);
    }

    bool m_msbFirst;
    quint32 m_count = 0;
    qint64 m_claimed = -1;
    QByteArray m_body;
};
