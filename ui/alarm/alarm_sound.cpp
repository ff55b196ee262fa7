// SPDX-License-Identifier: MIT
// The platform-independent part of the alarm sound: the sound thread and its reports. The
// plays themselves are in alarm_sound_canberra.cpp and alarm_sound_win.cpp.
#include "ui/alarm/sound_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>

namespace ui {

namespace {

class SoundThread
{
public:
    void post(std::function<void()> job)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_started) {
            m_started = true;
            std::thread([this] { run(); }).detach();
        }
        m_wake.notify_one();
    }

    bool busy()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_running || !m_jobs.empty();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_running = true;
            lock.unlock();
            job();
            lock.lock();
            m_running = false;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_started = false;
    bool m_running = false;
};

// Never destroyed: the thread may still be using it while the process ends.
SoundThread& soundThread()
{
    static auto* thread = new SoundThread;
    return *thread;
}

} // namespace

namespace sound_thread {

void post(std::function<void()> job)
{
    soundThread().post(std::move(job));
}

bool busy()
{
    return soundThread().busy();
}

} // namespace sound_thread

namespace {

// A report crossing from the sound thread to the window's.
class ReportEvent : public QEvent
{
public:
    ReportEvent(quint64 play, bool played) : QEvent(type()), play(play), played(played) {}
    static QEvent::Type type()
    {
        static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
        return registered;
    }

    const quint64 play;
    const bool played;
};

} // namespace

void AlarmSound::Reports::send(const std::shared_ptr<Reports>& reports, quint64 play, bool played)
{
    const std::lock_guard<std::mutex> lock(reports->mutex);
    if (AlarmSound* receiver = reports->receiver)
        QCoreApplication::postEvent(receiver, new ReportEvent(play, played));
}

bool AlarmSound::event(QEvent* event)
{
    if (event->type() != ReportEvent::type())
        return QObject::event(event);
    const auto* report = static_cast<ReportEvent*>(event);
    onReport(report->play, report->played);
    return true;
}

AlarmSound::AlarmSound(QObject* parent) : QObject(parent), m_reports(std::make_shared<Reports>())
{
    m_reports->receiver = this;
}

AlarmSound::~AlarmSound()
{
    const std::lock_guard<std::mutex> lock(m_reports->mutex);
    m_reports->receiver = nullptr;
}

bool AlarmSound::play(const QString& description)
{
    if (m_busy)
        return false;
    m_busy = true;
    const quint64 play = ++m_play;
    sound_system::prepare();
    sound_thread::post([reports = m_reports, play, text = description.toUtf8(),
                        theme = sound_system::desktopTheme()] {
        sound_system::play(text, theme,
                           [reports, play](bool played) { Reports::send(reports, play, played); });
    });
    // For the plays after this one.
    sound_system::lookAhead();
    return true;
}

void AlarmSound::stop()
{
    if (m_busy)
        sound_system::stop();
}

void AlarmSound::lookAhead()
{
    sound_system::lookAhead();
}

void AlarmSound::onReport(quint64 play, bool played)
{
    // A report of a play given up on long ago tells nothing about the one under way.
    if (play != m_play || !m_busy)
        return;
    m_busy = false;
    emit finished(played);
}

void AlarmSound::exitIfStuck(int status)
{
    if (!sound_thread::busy())
        return;
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace ui
