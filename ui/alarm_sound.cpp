// SPDX-License-Identifier: MIT
#include "alarm_sound.h"

#include <QString>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <cstdint>
#include <mutex>

#include <dlfcn.h>
#endif

namespace ui {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

// The part of libcanberra's C interface used here. The library is opened at run time, so the
// program builds without its development files and starts without it; its interface has not
// changed since libcanberra.so.0 came out.
struct ca_context;
using CaContextCreate = int (*)(ca_context**);
using CaContextSetDriver = int (*)(ca_context*, const char*);
using CaContextChangeProps = int (*)(ca_context*, ...);
using CaContextPlay = int (*)(ca_context*, std::uint32_t, ...);

// Property names from canberra.h.
constexpr const char* kMediaFilename = "media.filename";
constexpr const char* kEventDescription = "event.description";
constexpr const char* kApplicationName = "application.name";
constexpr const char* kApplicationId = "application.id";
constexpr const char* kEnd = nullptr;

class EventSounds
{
public:
    // One context for the life of the process: destroying it would cut the sound short, and
    // it keeps the connection to the sound server for the next countdown.
    static EventSounds& instance()
    {
        static EventSounds sounds;
        return sounds;
    }

    void play(const QByteArray& file, const QByteArray& description)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_context)
            return;
        m_play(m_context, 0, kMediaFilename, file.constData(), kEventDescription,
               description.constData(), kEnd);
    }

private:
    EventSounds()
    {
        void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        auto create = reinterpret_cast<CaContextCreate>(dlsym(library, "ca_context_create"));
        auto setDriver =
            reinterpret_cast<CaContextSetDriver>(dlsym(library, "ca_context_set_driver"));
        auto changeProps =
            reinterpret_cast<CaContextChangeProps>(dlsym(library, "ca_context_change_props"));
        m_play = reinterpret_cast<CaContextPlay>(dlsym(library, "ca_context_play"));
        ca_context* context = nullptr;
        if (!create || !setDriver || !changeProps || !m_play || create(&context) != 0)
            return;
        // The sound server only: the ALSA driver would take the sound card for itself and
        // complain on stderr where there is none.
        setDriver(context, "pulse");
        changeProps(context, kApplicationName, "SORAVEL", kApplicationId, "org.soravel.Soravel",
                    kEnd);
        m_context = context;
    }

    std::mutex m_mutex;
    ca_context* m_context = nullptr;
    CaContextPlay m_play = nullptr;
};

// The event's sound in the freedesktop theme, found in the data folders as the sound theme
// rules look for it. Handing libcanberra the file rather than the event's name keeps it from
// writing its cache of looked-up events into the user's home folder: the program keeps no
// files. A ".disabled" file in the theme turns the sound off.
QString alarmSoundFile()
{
    const QString base = QStringLiteral("sounds/freedesktop/stereo/alarm-clock-elapsed");
    if (!QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                base + QStringLiteral(".disabled"))
             .isEmpty())
        return QString();
    for (const char* suffix : {".oga", ".ogg", ".wav"}) {
        QString file = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                              base + QLatin1String(suffix));
        if (!file.isEmpty())
            return file;
    }
    return QString();
}

} // namespace

void playAlarmSound(const QString& description)
{
    // Opening the library and reaching the sound server can take a moment: not on the
    // window's thread.
    QThreadPool::globalInstance()->start([text = description.toUtf8()] {
        const QString file = alarmSoundFile();
        if (!file.isEmpty())
            EventSounds::instance().play(QFile::encodeName(file), text);
    });
}

#else

void playAlarmSound(const QString& description)
{
    Q_UNUSED(description);
}

#endif

} // namespace ui
