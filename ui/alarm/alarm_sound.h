// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <memory>

class QString;

namespace ui {

// The alarm sound, one play at a time: on Linux the "alarm-clock-elapsed" of the sound theme
// the desktop names (the freedesktop theme's where the desktop names none or its theme has
// none) through the desktop's sound server (PulseAudio, or PipeWire's PulseAudio service)
// with libcanberra, on Windows the system's alarm sound. The sound
// system is reached from a thread of its own that nobody waits for: a sound server that
// never answers delays neither the window nor the end of the program. Nothing is reported
// to the user; finished() says whether anything was heard, so that the caller can beep.
class AlarmSound : public QObject
{
    Q_OBJECT
public:
    explicit AlarmSound(QObject* parent = nullptr);
    ~AlarmSound() override;

    // Starts one play; false, and nothing happens, while the last one is still under way.
    bool play(const QString& description);
    // Cuts the play under way short; finished() follows.
    void stop();
    // A countdown has started: what the desktop takes a while to tell of the sound is asked
    // for now.
    void lookAhead();

    // Where the thread is still inside the sound system (a server that never answers), ends
    // the process at once with `status` instead of letting the process's exit run into it.
    static void exitIfStuck(int status);

    // The receiving end of the thread's reports, which may outlive this object.
    struct Reports;

signals:
    void finished(bool played);

protected:
    bool event(QEvent* event) override;

private:
    void onReport(quint64 play, bool played);

    std::shared_ptr<Reports> m_reports;
    quint64 m_play = 0;
    bool m_busy = false;
};

} // namespace ui
