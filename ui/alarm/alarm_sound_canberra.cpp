// SPDX-License-Identifier: MIT
// The alarm sound on Linux: the "alarm-clock-elapsed" of the desktop's sound theme, played by
// libcanberra through the desktop's sound server.
#include "ui/alarm/sound_thread.h"

#include "logic/sound_theme.h"
#include "ui/desktop/desktop_sound_theme.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <cstdint>

#include <dlfcn.h>

namespace ui {

namespace {

// The part of libcanberra's C interface used here. The library is opened at run time, so the
// program builds without its development files and starts without it; its interface has not
// changed since libcanberra.so.0 came out.
struct ca_context;
struct ca_proplist;
using CaFinished = void (*)(ca_context*, std::uint32_t, int, void*);
using CaContextCreate = int (*)(ca_context**);
using CaContextDestroy = int (*)(ca_context*);
using CaContextSetDriver = int (*)(ca_context*, const char*);
using CaContextChangeProps = int (*)(ca_context*, ...);
using CaContextPlayFull = int (*)(ca_context*, std::uint32_t, ca_proplist*, CaFinished, void*);
using CaContextCancel = int (*)(ca_context*, std::uint32_t);
using CaProplistCreate = int (*)(ca_proplist**);
using CaProplistSets = int (*)(ca_proplist*, const char*, const char*);
using CaProplistDestroy = int (*)(ca_proplist*);

// Property names and results from canberra.h.
constexpr const char* kMediaFilename = "media.filename";
constexpr const char* kEventDescription = "event.description";
constexpr const char* kApplicationName = "application.name";
constexpr const char* kApplicationId = "application.id";
constexpr const char* kEnd = nullptr;
constexpr int kSuccess = 0;
constexpr int kNotSupported = -1;
constexpr int kState = -3;
constexpr int kCorrupt = -7;
constexpr int kNotFound = -9;
constexpr int kAccess = -13;
constexpr int kIo = -14;
constexpr int kDisconnected = -18;
constexpr std::uint32_t kAlarmId = 1;

template <typename T> T symbol(void* library, const char* name)
{
    return reinterpret_cast<T>(dlsym(library, name));
}

// Used on the sound thread only. One context at a time, which keeps the connection to the
// sound server from one play to the next. When the server goes away the library reconnects
// once, at that moment: a server that comes back a moment later (a crash, a restart) finds
// the context broken for good. Such a context is put away at the next play and a new one
// connects anew, so every play tries the server that is there now. The context in use is
// never destroyed otherwise: that would cut the sound short, and at exit the sound
// server's thread may still be using it.
class EventSounds
{
public:
    static EventSounds& instance()
    {
        static auto* sounds = new EventSounds;
        return *sounds;
    }

    // Starts the sound; the result of ca_context_play_full. `ended` is called only when the
    // sound started.
    int play(const QByteArray& file, const QByteArray& description, CaFinished ended, void* data)
    {
        if (!m_context && m_create)
            m_context = newContext();
        if (!m_context)
            return kNotSupported;
        ca_proplist* properties = nullptr;
        if (m_proplistCreate(&properties) != kSuccess)
            return kNotSupported;
        m_proplistSets(properties, kMediaFilename, file.constData());
        m_proplistSets(properties, kEventDescription, description.constData());
        int result = m_playFull(m_context, kAlarmId, properties, ended, data);
        if (result == kState || result == kDisconnected) {
            // Nothing plays on a broken context, so nothing is cut short.
            m_destroy(m_context);
            m_context = newContext();
            result = m_context ? m_playFull(m_context, kAlarmId, properties, ended, data)
                               : kNotSupported;
        }
        m_proplistDestroy(properties);
        return result;
    }

    void cancel()
    {
        if (m_context)
            m_cancel(m_context, kAlarmId);
    }

private:
    EventSounds()
    {
        void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        m_create = symbol<CaContextCreate>(library, "ca_context_create");
        m_destroy = symbol<CaContextDestroy>(library, "ca_context_destroy");
        m_setDriver = symbol<CaContextSetDriver>(library, "ca_context_set_driver");
        m_changeProps = symbol<CaContextChangeProps>(library, "ca_context_change_props");
        m_playFull = symbol<CaContextPlayFull>(library, "ca_context_play_full");
        m_cancel = symbol<CaContextCancel>(library, "ca_context_cancel");
        m_proplistCreate = symbol<CaProplistCreate>(library, "ca_proplist_create");
        m_proplistSets = symbol<CaProplistSets>(library, "ca_proplist_sets");
        m_proplistDestroy = symbol<CaProplistDestroy>(library, "ca_proplist_destroy");
        if (!m_create || !m_destroy || !m_setDriver || !m_changeProps || !m_playFull || !m_cancel ||
            !m_proplistCreate || !m_proplistSets || !m_proplistDestroy)
            return;
        m_context = newContext();
    }

    ca_context* newContext() const
    {
        ca_context* context = nullptr;
        if (m_create(&context) != kSuccess)
            return nullptr;
        // The sound server only: the ALSA driver would take the sound card for itself and
        // complain on stderr where there is none.
        m_setDriver(context, "pulse");
        m_changeProps(context, kApplicationName, "SORAVEL", kApplicationId, "org.soravel.Soravel",
                      kEnd);
        return context;
    }

    ca_context* m_context = nullptr;
    CaContextCreate m_create = nullptr;
    CaContextDestroy m_destroy = nullptr;
    CaContextSetDriver m_setDriver = nullptr;
    CaContextChangeProps m_changeProps = nullptr;
    CaContextPlayFull m_playFull = nullptr;
    CaContextCancel m_cancel = nullptr;
    CaProplistCreate m_proplistCreate = nullptr;
    CaProplistSets m_proplistSets = nullptr;
    CaProplistDestroy m_proplistDestroy = nullptr;
};

// The event's sound in the theme's chain of themes, best first, as the sound theme rules
// look for it. Handing libcanberra a file rather than the event's name keeps it from writing
// its cache of looked-up events into the user's home folder.
QStringList alarmSoundFiles(const QString& theme)
{
    const QString locale = QLocale::system().name();
    QStringList locales{locale};
    if (const qsizetype cut = locale.indexOf(u'_'); cut > 0)
        locales.append(locale.left(cut));
    return logic::soundThemeFiles(
        QStringLiteral("alarm-clock-elapsed"), theme,
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation), locales);
}

// What the file holds is at fault, not the sound server: the next folder's file may play.
bool fileAtFault(int result)
{
    return result == kNotFound || result == kAccess || result == kCorrupt || result == kIo ||
           result == kNotSupported;
}

struct Waiting
{
    std::function<void(bool)> ended;
};

void onEnded(ca_context*, std::uint32_t, int result, void* data)
{
    auto* waiting = static_cast<Waiting*>(data);
    waiting->ended(result == kSuccess);
    delete waiting;
}

// PulseAudio's client library writes a fresh cookie file into the user's configuration
// folder when it finds none, although a cookie made up on the spot opens no server: a
// server of the same user admits the program by its credentials. Pointed at /dev/zero it
// reads the all-zero cookie it would have sent anyway and writes nothing. Where a cookie
// can come from elsewhere (a file, client.conf, the environment, or the X display of a
// remote session) the library is left to find it.
bool cookieElsewhere()
{
    if (qEnvironmentVariableIsSet("PULSE_COOKIE") || qEnvironmentVariableIsSet("SSH_CONNECTION"))
        return true;
    const QString home = QDir::homePath();
    const QString configHome = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
                                   ? home + QStringLiteral("/.config")
                                   : qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString pulse = configHome + QStringLiteral("/pulse");
    if (QFileInfo::exists(pulse + QStringLiteral("/cookie")) ||
        QFileInfo::exists(home + QStringLiteral("/.pulse-cookie")))
        return true;
    QStringList configs{pulse + QStringLiteral("/client.conf"),
                        QStringLiteral("/etc/pulse/client.conf")};
    if (qEnvironmentVariableIsSet("PULSE_CLIENTCONFIG"))
        configs.append(qEnvironmentVariable("PULSE_CLIENTCONFIG"));
    for (const QString& folder : {pulse, QStringLiteral("/etc/pulse")}) {
        const QDir drop(folder + QStringLiteral("/client.conf.d"));
        for (const QString& name : drop.entryList({QStringLiteral("*.conf")}, QDir::Files))
            configs.append(drop.filePath(name));
    }
    static const QRegularExpression cookieFile(QStringLiteral("^\\s*cookie-file\\s*="),
                                               QRegularExpression::MultilineOption);
    for (const QString& config : configs) {
        QFile file(config);
        if (file.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(file.readAll()).contains(cookieFile))
            return true;
    }
    return false;
}

} // namespace

namespace sound_system {

void prepare()
{
    // Once, before the sound thread first runs: the environment is not to change under a
    // thread that may be reading it.
    static const bool prepared = [] {
        if (!cookieElsewhere())
            qputenv("PULSE_COOKIE", "/dev/zero");
        return true;
    }();
    Q_UNUSED(prepared);
}

QString desktopTheme()
{
    return desktopSoundTheme();
}

void lookAhead()
{
    askDesktopSoundTheme();
}

void play(const QByteArray& description, const QString& theme,
          const std::function<void(bool played)>& ended)
{
    EventSounds& sounds = EventSounds::instance();
    for (const QString& file : alarmSoundFiles(theme)) {
        // A file the user cannot read is passed over as the library would fail on it.
        if (!QFile(file).open(QIODevice::ReadOnly))
            continue;
        auto* waiting = new Waiting{ended};
        const int result = sounds.play(QFile::encodeName(file), description, onEnded, waiting);
        if (result == kSuccess)
            return;
        delete waiting;
        if (!fileAtFault(result))
            break;
    }
    ended(false);
}

void stop()
{
    sound_thread::post([] { EventSounds::instance().cancel(); });
}

} // namespace sound_system

} // namespace ui
